// The whole texts saves that were cut short kept beside a program (see
// platform/kept_copy.h): the open offers the likeliest, saying whether the
// file has changed since; a save of the file under any name clears them,
// after asking about each one the user has not yet been asked about.
#include <QFileInfo>

#include "appcore/window_services.h"
#include "platform/kept_copy.h"
#include "platform/save_lock.h"
#include "shell/file_commands.h"
#include "shell/mdi_child.h"

namespace corvelle {
namespace {

// " under its other name O1234" when the copy was saved under another name
// of the file than `path`'s.
QString OtherName(const platform::KeptCopy& copy, const QString& path) {
  // Empty when the copy's recorded name equals the file name of `path`; for example, path
  // "/progs/O1234" with forName "O1234" adds nothing.
  return copy.forName == QFileInfo(path).fileName() ? QString()
                                                    : " under its other name " + copy.forName;
}

// Compares a stamp of the copy's file taken now with the stamps the window holds, so a copy counts
// as answered only while its stamp is still the one recorded at the open.
bool Answered(const TMDIChild* window, const platform::KeptCopy& copy) {
  return window->KeptCopiesAnswered().contains(DiskStamp::Of(copy.path));
}

}  // namespace

// Only the first copy KeptCopiesOf returns is offered; any others stay and are asked about at the
// next save. The default button is Yes for a copy newer than the file and No for an older one.
KeptCopyChoice FileCommands::KeptCopyToOpen(const QString& path) {
  // A save of the file running now is using its copies.
  const platform::SaveLock lock = platform::SaveLock::Take(path);
  // A busy lock gives an empty choice: readFrom is empty, so the file opens as it is on the disk,
  // and asked is empty, so nothing is asked here.
  if (lock.Busy()) return {};
  const std::vector<platform::KeptCopy> copies = platform::KeptCopiesOf(path);
  if (copies.empty()) return {};
  const platform::KeptCopy& copy = copies.front();
  const bool older = copy.age == platform::KeptCopyAge::Older;
  const QString name = QFileInfo(path).fileName();
  const QString cut = "the program was stopped, or the power went, while it wrote the file.";
  if (!older) {
    message_ = "The last save of " + path + OtherName(copy, path) + " was cut short: " + cut +
               "\n\nThe whole text that save was writing is kept beside it in\n" + copy.path +
               "\n" + name +
               " itself may still hold its old text, or the start of the new text followed by "
               "the rest of the old.\n\nDo you want to open the kept text?\nYes: the window "
               "shows the kept text as " +
               name + ", not saved yet (Save writes it into " + name + ").\nNo: " + name +
               " opens as it is on the disk; the kept copy stays until " + name +
               " is saved again.";
  } else {
    message_ = "A save of " + path + OtherName(copy, path) + " was cut short: " + cut +
               "\nThe whole text that save was writing is kept beside it in\n" + copy.path +
               "\n\n" + name +
               " has been changed since (by another program, or a save under another name): "
               "the kept text is older than the file.\n\nDo you want to open the kept text "
               "anyway?\nYes: the window shows the older kept text as " +
               name + ", not saved yet.\nNo: " + name +
               " opens as it is on the disk; the kept copy stays until " + name +
               " is saved again.";
  }
  const platform::MessageButton answer = services_.frame.Services().ShowMessage(
      services_.frame.Services().MessageCaption(), message_, platform::MessageIcon::Warning,
      platform::kYes | platform::kNo, older ? platform::kNo : platform::kYes);
  KeptCopyChoice choice;
  // The stamp is recorded whatever the answer, so that a later save of this window counts this
  // copy as answered and does not ask about it again.
  choice.asked = DiskStamp::Of(copy.path);
  if (answer == platform::kYes) choice.readFrom = copy.path;
  return choice;
}

bool FileCommands::KeptCopiesMayGo(const TMDIChild* window, const QString& path,
                                   std::vector<platform::KeptCopy>& copies) {
  // `copies` is filled before any question, and it stays filled when false is returned; SaveLocked
  // removes them only after a successful write.
  copies = platform::KeptCopiesOf(path);
  const QString name = QFileInfo(path).fileName();
  for (const platform::KeptCopy& copy : copies) {
    // Copies already answered at the open are skipped silently: that answer stands for them.
    if (Answered(window, copy)) continue;
    message_ = path + "\n\nA save of this program" + OtherName(copy, path) +
               " was cut short and kept the whole text it was writing beside it in\n" + copy.path +
               "\n" +
               (copy.age == platform::KeptCopyAge::Older
                    ? "That text is older than the file: the file was changed since.\n"
                    : name + " may hold only part of that text.\n") +
               "\nSaving now writes this window's text into " + name +
               " and removes the kept text.\n\nDo you want to save and remove the kept "
               "text?\nNo: nothing is saved; open " +
               name + " again to see the kept text.";
    // Any answer but Yes, including closing the box, refuses the whole save at the first such
    // copy, and the copies after it are not asked about.
    if (services_.frame.Services().ShowMessage(
            services_.frame.Services().MessageCaption(), message_, platform::MessageIcon::Warning,
            platform::kYes | platform::kNo, platform::kNo) != platform::kYes)
      return false;
  }
  // Also true when there are no kept copies, or when every copy was answered already.
  return true;
}

}  // namespace corvelle
