#pragma once

#include "DatabaseAddress.h"

#include <QString>
#include <QTemporaryDir>

#include <sys/types.h>

// A Firebird server of the test's own: Debian's firebird3.0-server
// (SuperServer), started on the loopback address at a free port, with its
// configuration, security database, lock files and databases in a
// temporary folder, so that no system service is used and tests of other
// engineers on the machine never meet it. Started once per test process,
// at the first use, and ended when the process ends. Throws
// store::DatabaseError when it cannot be started.
class TestServer
{
public:
    static constexpr const char *user = "SYSDBA";
    static constexpr const char *password = "kennel-test";

    static TestServer &instance();
    ~TestServer();
    TestServer(const TestServer &) = delete;
    TestServer &operator=(const TestServer &) = delete;

    // "127.0.0.1/<port>"
    QString server() const;
    QString dataFolder() const;
    // A database file in the server's data folder, as the program reaches it.
    store::DatabaseAddress address(const QString &fileName) const;
    // Ends the server and starts it again on the same port and files.
    void restart();

private:
    TestServer();
    void writeConfiguration();
    void createSecurityDatabase();
    bool start();
    void stop();

    QTemporaryDir root_;
    int port_ = 0;
    pid_t pid_ = -1;
};

// Whether this test process runs its databases on the test server
// (QEV_TEST_DATABASE=server), as the CTest entries "<test>_server" do.
bool testsUseServer();
