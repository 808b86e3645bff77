/*
 * Runs desktop command-line tools through QProcess with argument lists, and collects their exit
 * code and trimmed output. RunTool blocks for up to a timeout while the tool starts and for
 * another while it finishes, and kills a tool that runs over. The xdg-mime helpers build on it.
 * XdgEmail runs its own process, which may outlive the call and deletes itself once it finishes.
 */
#include "platform/XdgTools.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

namespace {
std::string Trimmed(const QByteArray& bytes) { return bytes.trimmed().toStdString(); }
}  // namespace

TToolResult RunTool(const std::string& program, const std::vector<std::string>& args, int timeoutMs) {
  TToolResult r;
  QStringList list;
  for (const std::string& a : args) list << QString::fromStdString(a);
  QProcess p;
  p.setInputChannelMode(QProcess::ManagedInputChannel);
  p.start(QString::fromStdString(program), list, QIODevice::ReadWrite);
  // A tool that cannot start leaves Started false and ExitCode at -1.
  if (!p.waitForStarted(timeoutMs)) return r;
  r.Started = true;
  // With standard input closed, a tool that reads input sees end of file instead of waiting.
  p.closeWriteChannel();
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    // Waits up to a second for the killed process before QProcess goes out of scope.
    p.waitForFinished(1000);
    r.Errors = "timed out";
    return r;
  }
  // A crashed tool reports -1 rather than Qt's exit code.
  r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Output = Trimmed(p.readAllStandardOutput());
  r.Errors = Trimmed(p.readAllStandardError());
  return r;
}

std::string XdgDefaultApplication(const std::string& mimeType) {
  TToolResult r = RunTool("xdg-mime", {"query", "default", mimeType});
  // Empty whenever the tool failed to start or exited with a nonzero code.
  return r.Started && r.ExitCode == 0 ? r.Output : std::string();
}

TToolResult XdgSetDefaultApplication(const std::string& desktopFile, const std::vector<std::string>& mimeTypes) {
  std::vector<std::string> args = {"default", desktopFile};
  args.insert(args.end(), mimeTypes.begin(), mimeTypes.end());
  return RunTool("xdg-mime", args);
}

TToolResult XdgEmail(const std::vector<std::string>& files) {
  // Some mail programs keep xdg-email waiting until their window closes: after a
  // few seconds it counts as started and is left to finish on its own.
  TToolResult r;
  // Parented to the application so that a process still running when this function returns is kept
  // alive; deleteLater frees it once it finishes.
  auto* p = new QProcess(QCoreApplication::instance());
  QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
  QStringList args;
  for (const std::string& f : files) args << "--attach" << QString::fromStdString(f);
  p->start("xdg-email", args);
  if (!p->waitForStarted(5000)) {
    // A process that never started will not emit finished, so it is deleted here directly.
    delete p;
    return r;
  }
  r.Started = true;
  p->closeWriteChannel();
  // A tool still running after five seconds counts as started with exit code 0, and its output is
  // not read.
  if (!p->waitForFinished(5000)) {
    r.ExitCode = 0;
    return r;
  }
  r.ExitCode = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
  r.Errors = Trimmed(p->readAllStandardError());
  return r;
}
