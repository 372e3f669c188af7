#include "dnc/received_file_recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "dnc/protocol_engine.h"

namespace corvelle::dnc {

namespace {

// Bytes copied at a time: memory is short when a program is kept here.
constexpr qint64 kCopyChunk = 64 * 1024;

// `name` in `folder`, numbered when a file has that name already.
QString FreeName(const QString& folder, const QString& name) {
  const QFileInfo info(name);
  QString path = QDir(folder).filePath(name);
  for (int n = 2; QFileInfo::exists(path); ++n)
    path = QDir(folder).filePath(info.completeBaseName() + '-' + QString::number(n) + '.' +
                                 info.suffix());
  return path;
}

QString Failure(const QFile& file) { return file.fileName() + ": " + file.errorString(); }

// Appends `rest` to `file`; false (and why) when it took less.
bool AppendAll(QFile& file, const QByteArray& rest, int64_t& kept, QString& error) {
  const qsizetype took = WriteWhatFits(file, rest.constData(), rest.size());
  kept += took;
  if (took == rest.size()) return true;
  error = Failure(file);
  return false;
}

// Writes the first `fileBytes` of `from` (a file the program's start is in)
// and then `rest` into a new file at `to`; returns how much of the program
// it holds, -1 when no file could be made there.
int64_t WriteCopy(const QString& from, int64_t fileBytes, const QByteArray& rest, const QString& to,
                  QString& error) {
  QFile out(to);
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
    error = Failure(out);
    return -1;
  }
  int64_t kept = 0;
  if (fileBytes > 0) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
      error = Failure(in);
      return 0;
    }
    QByteArray buffer(kCopyChunk, Qt::Uninitialized);
    while (kept < fileBytes) {
      const qint64 n = in.read(buffer.data(), std::min<int64_t>(kCopyChunk, fileBytes - kept));
      if (n <= 0) {
        error = Failure(in);
        return kept;
      }
      const qsizetype took = WriteWhatFits(out, buffer.constData(), n);
      kept += took;
      if (took < n) {
        error = Failure(out);
        return kept;
      }
    }
  }
  AppendAll(out, rest, kept, error);
  return kept;
}

}  // namespace

RecoveredProgram KeepReceivedProgram(const QString& received, const QByteArray& rest,
                                     const QStringList& folders, const QString& name) {
  RecoveredProgram kept;
  const int64_t fileBytes =
      received.isEmpty() || !QFileInfo::exists(received) ? 0 : QFileInfo(received).size();
  kept.total = fileBytes + rest.size();
  qsizetype next = 0;  // the first folder a copy is tried in
  if (fileBytes > 0 || (!received.isEmpty() && QFileInfo::exists(received))) {
    // Moved into the first folder when it can be (nothing is asked of the
    // memory or the disk), else left where it is; the rest goes after it.
    kept.path = received;
    if (!folders.isEmpty()) {
      const QString target = FreeName(folders.first(), name);
      if (QFile::rename(received, target)) {
        kept.path = target;
        next = 1;
      }
    }
    kept.kept = fileBytes;
    QFile file(kept.path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
      kept.error = Failure(file);
    else if (AppendAll(file, rest, kept.kept, kept.error))
      return kept;
  }
  // The folder could not take all of it: a whole copy elsewhere, from the
  // start already kept.
  for (qsizetype i = next; i < folders.size(); ++i) {
    const QString target = FreeName(folders.at(i), name);
    QString error;
    const int64_t copied = WriteCopy(kept.path, fileBytes, rest, target, error);
    if (copied <= kept.kept) {
      if (copied >= 0) QFile::remove(target);
      kept.error = error;
      continue;
    }
    // It holds more than the file before it, so all that file had of the
    // program's start.
    if (!kept.path.isEmpty()) QFile::remove(kept.path);
    kept.path = target;
    kept.kept = copied;
    kept.error = error;
    if (kept.Whole()) break;
  }
  return kept;
}

}  // namespace corvelle::dnc
