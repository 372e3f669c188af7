#pragma once
// Handing a program to the outside post-processor: the "Process file using
// Quenlor" output item. The program's path is the "QuenlorProgram" setting;
// its configurations are the *.cfg files in the "Posts" folder beside it.
// The document is saved to a private temporary file ("edt..."), the program
// is started with an argument list (never through a shell) naming that file,
// the chosen configuration and a second temporary file ("qlr...") for its
// output, and the caller is told when it ends. The wait never blocks the
// event loop, and Cancel ends the program. Both temporary files are kept
// after the run: the post-processor's output is the user's to open.
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <functional>

namespace corvelle::analysis {

// The setting that names the post-processor program (empty: no item).
inline constexpr const char* kPostProcessorSetting = "QuenlorProgram";
inline constexpr const char* kPostProcessorConfigFolder = "Posts";
inline constexpr const char* kInputFilePrefix = "edt";
inline constexpr const char* kOutputFilePrefix = "qlr";

// Texts of the run's messages.
inline constexpr const char* kStartErrorCaption = "Windows error message:";
inline constexpr const char* kStartErrorFallback =
    "Error attempting to execute - review specified exe name";

// Is the output item offered: the setting names an existing file?
bool IsPostProcessorAvailable(const QString& programPath);

// Names (without folder) of the regular *.cfg files in the "Posts" folder
// beside the program, sorted by name; folders are skipped.
QStringList ListPostProcessorConfigs(const QString& programPath);

// The four arguments: the input file, "/" + the configuration's name, "/" +
// the output file, "/utility". Each is one argument, blanks and all.
QStringList PostProcessorArguments(const QString& inputPath, const QString& configName,
                                   const QString& outputPath);

class PostProcessorRun : public QObject {
  Q_OBJECT

 public:
  enum class StartResult {
    Started,
    TempFileFailed,  // no temporary file could be made: nothing saved or started
    SaveFailed,      // the document could not be saved: nothing started
    StartFailed,     // the program could not be started
  };

  // Writes the document to the file at the given path; false when it could
  // not. The window saves its editor text without touching its modified mark.
  using SaveDocument = std::function<bool(const QString& path)>;

  explicit PostProcessorRun(QObject* parent = nullptr);
  ~PostProcessorRun() override;

  // Makes the two temporary files in `tempFolder`, saves the document into
  // the first and starts the program. On any failure `error` receives the
  // message to show and no program runs.
  StartResult Start(const QString& programPath, const QString& configName,
                    const QString& tempFolder, const SaveDocument& save, QString* error);

  bool IsRunning() const;
  // Ends the running program; Finished follows with `cancelled` true.
  void Cancel();

  QString InputPath() const { return inputPath_; }
  QString OutputPath() const { return outputPath_; }

 signals:
  void Finished(bool cancelled);

 private:
  QProcess process_;
  QString inputPath_;
  QString outputPath_;
  bool cancelled_ = false;
};

}  // namespace corvelle::analysis
