/*
 * Runs the outside post-processor as a child process. Start makes two kept temporary files, saves
 * the document into the first through the caller's callback, then starts the program with an
 * argument list naming both files and the configuration. The child's output channels are
 * forwarded, and its finished signal is passed on as Finished, carrying whether Cancel killed it.
 * Start resets cancelled_ and only Cancel sets it. The destructor kills a still-running child and
 * waits a bounded time for it.
 */
#include "analysis/post_processor_run.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace corvelle::analysis {
namespace {

// Milliseconds the destructor waits for a killed process to end before giving up.
constexpr int kKillWaitMs = 3000;

// A new private file (mode 0600) named prefix + a unique part, kept after
// this object goes.
bool MakeKeptTempFile(const QString& folder, const char* prefix, QString* path) {
  // No folder would put the file in the current folder: refuse instead.
  if (folder.isEmpty()) return false;
  // QTemporaryFile replaces the XXXXXX with a unique part; the .tmp suffix stays after it.
  QTemporaryFile file(QDir(folder).filePath(QString::fromLatin1(prefix) + "XXXXXX.tmp"));
  // Without this the file would be removed when `file` goes out of scope at the return.
  file.setAutoRemove(false);
  if (!file.open()) return false;
  *path = file.fileName();
  return true;
}

}  // namespace

bool IsPostProcessorAvailable(const QString& programPath) {
  return !programPath.isEmpty() && QFileInfo(programPath).isFile();
}

QStringList ListPostProcessorConfigs(const QString& programPath) {
  if (programPath.isEmpty()) return {};
  const QDir folder(QFileInfo(programPath).dir().filePath(kPostProcessorConfigFolder));
  QStringList names;
  const QFileInfoList entries =
      folder.entryInfoList({"*.cfg"}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  for (const QFileInfo& entry : entries)
    if (entry.isFile()) names << entry.fileName();
  return names;
}

QStringList PostProcessorArguments(const QString& inputPath, const QString& configName,
                                   const QString& outputPath) {
  return {inputPath, "/" + configName, "/" + outputPath, "/utility"};
}

PostProcessorRun::PostProcessorRun(QObject* parent) : QObject(parent) {
  process_.setProcessChannelMode(QProcess::ForwardedChannels);
  connect(&process_, &QProcess::finished, this, [this] { emit Finished(cancelled_); });
}

PostProcessorRun::~PostProcessorRun() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    process_.waitForFinished(kKillWaitMs);
  }
}

PostProcessorRun::StartResult PostProcessorRun::Start(const QString& programPath,
                                                      const QString& configName,
                                                      const QString& tempFolder,
                                                      const SaveDocument& save, QString* error) {
  cancelled_ = false;
  inputPath_.clear();
  outputPath_.clear();
  if (!MakeKeptTempFile(tempFolder, kInputFilePrefix, &inputPath_) ||
      !MakeKeptTempFile(tempFolder, kOutputFilePrefix, &outputPath_)) {
    // When only the output file failed, the input file already made is removed, so this failure
    // leaves no file behind.
    if (!inputPath_.isEmpty()) QFile::remove(inputPath_);
    inputPath_.clear();
    if (error)
      *error = QStringLiteral("Could not create a temporary file in %1.")
                   .arg(QDir::toNativeSeparators(tempFolder));
    return StartResult::TempFileFailed;
  }
  // An empty callback counts as a failed save, and both temporary files stay.
  if (!save || !save(inputPath_)) {
    if (error)
      *error = QStringLiteral("Could not save the program to %1.")
                   .arg(QDir::toNativeSeparators(inputPath_));
    return StartResult::SaveFailed;
  }
  process_.start(programPath, PostProcessorArguments(inputPath_, configName, outputPath_));
  if (!process_.waitForStarted()) {
    if (error) {
      const QString why = process_.errorString();
      *error = why.isEmpty() ? QString::fromLatin1(kStartErrorFallback) : why;
    }
    return StartResult::StartFailed;
  }
  return StartResult::Started;
}

bool PostProcessorRun::IsRunning() const { return process_.state() != QProcess::NotRunning; }

void PostProcessorRun::Cancel() {
  if (!IsRunning()) return;
  cancelled_ = true;
  process_.kill();
}

}  // namespace corvelle::analysis
