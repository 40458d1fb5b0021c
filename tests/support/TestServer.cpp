#include "TestServer.h"

#include "DatabaseError.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

const QString engineFolder = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString serverProgram = QStringLiteral("/usr/sbin/firebird");

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on now; the server may still lose it to another
// program before it binds, which start() notices.
int freePort()
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(socket);
        throw store::DatabaseError(QStringLiteral("No free port on the loopback address"));
    }
    ::close(socket);
    return ntohs(address.sin_port);
}

bool accepts(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in address = loopback(port);
    const bool connected =
        ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

QProcessEnvironment engineEnvironment(const QString &root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), root);
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));
    environment.insert(QStringLiteral("FIREBIRD_TMP"), root + QStringLiteral("/lock"));
    return environment;
}

void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw store::DatabaseError(QStringLiteral("Cannot write %1").arg(path));
}

} // namespace

bool testsUseServer()
{
    return qEnvironmentVariable("QEV_TEST_DATABASE") == QLatin1String("server");
}

TestServer &TestServer::instance()
{
    static TestServer server;
    return server;
}

TestServer::TestServer()
{
    if (!root_.isValid())
        throw store::DatabaseError(QStringLiteral("Cannot make a folder for the test server"));
    QDir(root_.path()).mkpath(QStringLiteral("lock"));
    QDir(root_.path()).mkpath(QStringLiteral("data"));
    QFile::link(engineFolder + QStringLiteral("/firebird.msg"),
                root_.filePath(QStringLiteral("firebird.msg")));
    QFile::copy(engineFolder + QStringLiteral("/plugins.conf"),
                root_.filePath(QStringLiteral("plugins.conf")));
    writeFile(root_.filePath(QStringLiteral("databases.conf")), {});
    for (int attempt = 0; attempt < 5; ++attempt) {
        port_ = freePort();
        writeConfiguration();
        if (attempt == 0)
            createSecurityDatabase();
        if (start())
            return;
    }
    throw store::DatabaseError(QStringLiteral("The test Firebird server did not start; see %1")
                                   .arg(root_.filePath(QStringLiteral("server.log"))));
}

TestServer::~TestServer()
{
    stop();
}

QString TestServer::server() const
{
    return QStringLiteral("127.0.0.1/%1").arg(port_);
}

QString TestServer::dataFolder() const
{
    return root_.filePath(QStringLiteral("data"));
}

store::DatabaseAddress TestServer::address(const QString &fileName) const
{
    return {server(), QDir(dataFolder()).filePath(fileName), QString::fromLatin1(user),
            QString::fromLatin1(password), QStringLiteral("the test's settings")};
}

void TestServer::restart()
{
    stop();
    if (!start())
        throw store::DatabaseError(QStringLiteral("The test Firebird server did not start again"));
}

void TestServer::writeConfiguration()
{
    writeFile(root_.filePath(QStringLiteral("firebird.conf")),
              QStringLiteral("RemoteServicePort = %1\n"
                             "RemoteBindAddress = 127.0.0.1\n"
                             "ServerMode = Super\n"
                             "SecurityDatabase = %2\n")
                  .arg(port_)
                  .arg(root_.filePath(QStringLiteral("security3.fdb")))
                  .toUtf8());
}

// The server's own list of users, made by the embedded engine under the
// server's configuration, with the one user the tests log in as.
void TestServer::createSecurityDatabase()
{
    QProcess isql;
    isql.setProcessEnvironment(engineEnvironment(root_.path()));
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b")});
    isql.write(QStringLiteral("create database '%1' user '%2';\ncreate user %2 password '%3';\ncommit;\n")
                   .arg(root_.filePath(QStringLiteral("security3.fdb")), QString::fromLatin1(user),
                        QString::fromLatin1(password))
                   .toUtf8());
    isql.closeWriteChannel();
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0)
        throw store::DatabaseError(QStringLiteral("Cannot make the test server's security database: %1")
                                       .arg(QString::fromUtf8(isql.readAll())));
}

bool TestServer::start()
{
    const QProcessEnvironment environment = engineEnvironment(root_.path());
    QList<QByteArray> variables;
    for (const QString &variable : environment.toStringList())
        variables.append(variable.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    QByteArray program = serverProgram.toLocal8Bit();
    char *argv[] = {program.data(), nullptr};

    const QByteArray log = root_.filePath(QStringLiteral("server.log")).toLocal8Bit();
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // The server ends with the test process, also when a test aborts.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(1);
        const int output = ::open(log.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        ::execve(program.constData(), argv, envp.data());
        ::_exit(127);
    }
    if (pid_ < 0) {
        pid_ = -1;
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return false;
        }
        // Another program may have taken the port first: then our server
        // ends at once, and what answers is not ours.
        if (accepts(port_)) {
            QThread::msleep(200);
            if (::waitpid(pid_, &status, WNOHANG) == 0)
                return true;
            pid_ = -1;
            return false;
        }
        QThread::msleep(50);
    }
    stop();
    return false;
}

void TestServer::stop()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
        QThread::msleep(50);
    if (::waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
}
