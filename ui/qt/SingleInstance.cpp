#include "ui/qt/SingleInstance.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QLocalSocket>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/Files.h"

namespace lumbrel::qt {
namespace {

constexpr int kAnswerMs = 3000;
// A program that holds the lock listens moments later; a later start gives it this long.
constexpr int kListenAttempts = 50;
constexpr int kListenPauseMs = 100;

const char* const kShowWindow = "show\n";
const char* const kNothing = "stay\n";
const char* const kTaken = "ok\n";

std::string Folder(const std::filesystem::path& settingsFile) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && *runtime != '\0' && std::filesystem::is_directory(runtime)) {
    return runtime;
  }
  return settingsFile.parent_path().string();
}

// A socket's path must fit a socket address, and Qt leaves room there for two bytes more than
// the path. The socket of a deeper folder is reached through this program's descriptor of the
// folder, which the system resolves to the same place; a later start does the same with its own.
QString SocketPath(const std::string& folder, const std::string& fileName, int& folderFd) {
  const std::string path = folder + "/" + fileName;
  if (path.size() + 2 <= sizeof(sockaddr_un::sun_path)) {
    return QString::fromStdString(path);
  }
  folderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  return QString::fromStdString("/proc/self/fd/" + std::to_string(folderFd) + "/" + fileName);
}

// The display this program draws on, as the windowing system names it.
QByteArray Desktop() {
  const char* display = std::getenv(
      QGuiApplication::platformName() == QLatin1String("wayland") ? "WAYLAND_DISPLAY" : "DISPLAY");
  return QGuiApplication::platformName().toUtf8() + ' ' + (display != nullptr ? display : "");
}

}  // namespace

TSingleInstance::TSingleInstance(const std::string& settingsFile) {
  std::error_code error;
  std::filesystem::path settings = std::filesystem::weakly_canonical(settingsFile, error);
  if (error) {
    settings = std::filesystem::absolute(settingsFile);
  }
  const QByteArray key = Desktop() + '\n' + QByteArray::fromStdString(settings.string());
  const std::string name =
      "lumbrel-" +
      QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16).toStdString();
  const std::string folder = Folder(settings);
  FileSystem().CreateFolders(folder);
  lockPath_ = folder + "/" + name + ".lock";
  socketPath_ = SocketPath(folder, name + ".socket", folderFd_);
}

TSingleInstance::~TSingleInstance() {
  if (server_ != nullptr) {
    server_->close();  // removes the socket file
  }
  if (lockFd_ >= 0) {
    FileSystem().Close(lockFd_);
  }
  if (folderFd_ >= 0) {
    ::close(folderFd_);
  }
}

bool TSingleInstance::Claim(TRequest request, std::function<void(TRequest)> onRequest) {
  for (int attempt = 0; attempt < kListenAttempts; ++attempt) {
    if (FileResult<int> lock = FileSystem().Open(lockPath_, OpenMode::kTryLock); lock.cause == 0) {
      lockFd_ = lock.value;
      break;
    }
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (socket.waitForConnected(kAnswerMs)) {
      socket.write(request == TRequest::kShowWindow ? kShowWindow : kNothing);
      handedOver_ = socket.waitForBytesWritten(kAnswerMs) && socket.waitForReadyRead(kAnswerMs) &&
                    socket.readLine() == kTaken;
      return false;
    }
    QThread::msleep(kListenPauseMs);
  }
  if (lockFd_ < 0) {
    return false;
  }
  onRequest_ = std::move(onRequest);
  // Only the holder of the lock listens, so a socket file still there was left by a program
  // that ended without closing it.
  QLocalServer::removeServer(socketPath_);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(),
                   [this] { Accept(); });
  if (!server_->listen(socketPath_)) {
    std::fprintf(stderr, "lumbrel: later starts cannot hand over to this one: %s\n",
                 server_->errorString().toLocal8Bit().constData());
  }
  return true;
}

void TSingleInstance::Accept() {
  // One newConnection signal may stand for several waiting connections, so the queue is emptied.
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      // A line may arrive in pieces; the next readyRead tries again.
      if (!socket->canReadLine()) {
        return;
      }
      const QByteArray line = socket->readLine();
      socket->write(kTaken);
      socket->disconnectFromServer();
      onRequest_(line == kShowWindow ? TRequest::kShowWindow : TRequest::kNothing);
    });
  }
}

}  // namespace lumbrel::qt
