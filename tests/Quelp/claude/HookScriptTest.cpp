// The hook script as Claude Code runs it: the real /bin/sh and curl, a real hook
// payload on standard input, against a loopback peer.
#include "Quelp/alerts/AlertSignals.h"
#include "Quelp/server/LocalServer.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/claude/ClaudeHooks.h"
#include "tests/support/ProgramPrefs.h"
#include "tests/support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>
#include <memory>

namespace {

// A Stop payload as Claude Code writes it, long enough (over 1 KiB) that curl would wait for a
// 100-continue without the script's empty "Expect:" header, and with text beyond ASCII.
QByteArray stopPayload() {
    // The dash, the umlauts and the frog each take more than one byte in UTF-8 (the frog takes
    // four), so a length counted in characters would come out shorter than the body.
    const QString message =
        QStringLiteral("Fertig – alles grün 🐸 ") + QString(1500, QLatin1Char('x'));
    // The message is spliced in without JSON escaping, so it must stay free of double quotes,
    // backslashes and line breaks, or the payload no longer parses.
    return QByteArrayLiteral(
               R"({"session_id":"4f1c2a9e-7d1b-4c55-9a51-3f0c8d2b7e10",)"
               R"("transcript_path":"/home/u/.claude/projects/-home-u-app/4f1c.jsonl",)"
               R"("cwd":"/home/u/app","hook_event_name":"Stop","stop_hook_active":false,)"
               R"("last_assistant_message":")") +
           message.toUtf8() + QByteArrayLiteral("\"}");
}

// Writes to one fixed path in the test's home and returns it, so a second call replaces the
// earlier script. The port and the curl path are fixed in the text at this moment, hence the peer
// must have its port first.
QString writeScript(quint16 port, const QString &curl = QStringLiteral("/usr/bin/curl")) {
    const QString path = TestEnv::home() + QStringLiteral("/quelp-hook.sh");
    QFile file(path);
    // A function that returns a value cannot use ASSERT_TRUE, so a failed open is recorded and the
    // run goes on.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(ClaudeHooks::hookScript(port, curl).toUtf8());
    file.close();
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

// Runs the script without blocking the event loop, which the peers below answer on.
struct ScriptRun {
    // Stays -1 when the shell could not be started, so a check for 0 cannot pass by default.
    int exitCode = -1;
    bool finished = false;
};
// An absent termProgram leaves TERM_PROGRAM unset. It is removed from the inherited environment
// first, or the terminal the tests are run from would show up in the results.
ScriptRun runScript(const QString &script, const QStringList &args, const QByteArray &input,
                    const std::optional<QString> &termProgram) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("TERM_PROGRAM"));
    if (termProgram)
        env.insert(QStringLiteral("TERM_PROGRAM"), *termProgram);
    process.setProcessEnvironment(env);
    // The shell is a direct child of the test program, so the parent process it sees is this one,
    // whose pid the tests expect to get back.
    process.start(QStringLiteral("/bin/sh"), QStringList{script} + args);
    if (!process.waitForStarted(10000))
        return {};
    process.write(input);
    // Closes standard input once the written bytes are out. Without the end of file, a reader of
    // the whole payload would wait until the time limit below.
    process.closeWriteChannel();
    ScriptRun run;
    // After a timeout finished is false and the exit code says nothing, so the two belong
    // together.
    run.finished = TestEnv::waitFor([&] { return process.state() == QProcess::NotRunning; }, 15000);
    run.exitCode = process.exitCode();
    return run;
}

// The bytes of one HTTP request, taken apart.
struct Recorded {
    QByteArray requestLine;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // Names compare without regard to case, and the first match wins. An absent header gives
    // nullopt, which the checks for Expect and Origin tell apart from one sent with an empty
    // value.
    std::optional<QByteArray> header(const QByteArray &name) const {
        for (const auto &h : headers)
            if (h.first.toLower() == name.toLower())
                return h.second;
        return std::nullopt;
    }
};

// A loopback peer that records what arrives and answers {"ok":true}.
class Recorder : public QObject {
public:
    Recorder() {
        // Port 0 lets the system pick a free port; port() reads back which one it was.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied until it returns null.
            while (QTcpSocket *socket = server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, this,
                                 [this, socket] { read(socket); });
        });
    }
    quint16 port() const { return server.serverPort(); }
    std::optional<Recorded> request;

private:
    // Runs on each readyRead and parses from the start again until head and body are complete, as
    // a request may arrive in pieces. The buffer is shared by the sockets and not cleared, so one
    // Recorder is good for one request.
    void read(QTcpSocket *socket) {
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        Recorded r;
        // Splitting at the line feed leaves a carriage return on the lines, which trimmed() takes
        // off.
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        r.requestLine = lines.value(0).trimmed();
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            r.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
            if (line.left(colon).toLower() == "content-length")
                length = line.mid(colon + 1).trimmed().toLongLong();
        }
        // The 4 is the blank line's "\r\n\r\n". With the head ending at 200 and a length of 1700,
        // nothing is recorded before 1904 bytes are in. Without a Content-Length the body counts
        // as empty.
        if (buffer.size() < end + 4 + length)
            return;
        r.body = buffer.mid(end + 4, length);
        request = r;
        // The Content-Length must match the answer: {"ok":true} is 11 bytes.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 11\r\n"
                      "Connection: close\r\n\r\n{\"ok\":true}");
        // Closes after the pending answer has been written, so curl still gets it whole.
        socket->disconnectFromHost();
    }

    QTcpServer server;
    QByteArray buffer;
};

class RecordingSink : public AlertSignals {
public:
    void handleClaudeCode(const ClaudeCodeSignal &signal) override { calls.append(signal); }
    void handleBrowser(const BrowserEvent &) override {}
    void handleDesktop(const DesktopObservation &) override {}
    QList<ClaudeCodeSignal> calls;
};

} // namespace

TEST(HookScript, SendsThePayloadByteForByteWithItsHeaders) {
    Recorder recorder;
    const QString script = writeScript(recorder.port());
    const QByteArray payload = stopPayload();
    const ScriptRun run = runScript(script, {"stop"}, payload, QStringLiteral("iTerm.app"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(recorder.request.has_value());
    const Recorded &r = *recorder.request;
    EXPECT_EQ(r.requestLine, QByteArray("POST /claude-code/stop HTTP/1.1"));
    EXPECT_EQ(r.body, payload);
    EXPECT_EQ(r.header("Content-Type"), QByteArray("application/json"));
    EXPECT_EQ(r.header("X-Quelp"), QByteArray("1"));
    EXPECT_EQ(r.header("X-Claude-PID"), QByteArray::number(QCoreApplication::applicationPid()));
    EXPECT_EQ(r.header("X-Term-Program"), QByteArray("iTerm.app"));
    EXPECT_EQ(r.header("Host"), "127.0.0.1:" + QByteArray::number(recorder.port()));
    EXPECT_FALSE(r.header("Expect").has_value());
    EXPECT_FALSE(r.header("Origin").has_value());
}

// curl reports a refused connection with a nonzero exit code, so the zero expected here has to
// come from the script itself.
TEST(HookScript, ExitsZeroWhenNothingListens) {
    const QString script = writeScript(TestEnv::freePort());
    const ScriptRun run = runScript(script, {"notification"}, stopPayload(), std::nullopt);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
}

class HookScriptServer : public ::testing::Test {
protected:
    void SetUp() override {
        LocalServer::Services services;
        services.alerts = &sink;
        services.prefs = &programPrefs();
        server = std::make_unique<LocalServer>(TestEnv::freePort(), TestEnv::freePort(), services);
        server->start();
        // The script exits 0 even when nobody listens, so running it too early would show up
        // merely as a signal that never comes.
        ASSERT_TRUE(TestEnv::waitFor([&] { return server->httpListening(); }));
        script = writeScript(server->httpPort());
    }

    // Declared before the server, which is given its address: members are destroyed in reverse
    // order, so the sink outlives the server.
    RecordingSink sink;
    std::unique_ptr<LocalServer> server;
    QString script;
};

TEST_F(HookScriptServer, TheLocalServerHandsBothEventsToTheSink) {
    const QByteArray payload = stopPayload();
    ScriptRun run = runScript(script, {"stop"}, payload, QStringLiteral("Apple_Terminal"));
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // The exit code does not prove delivery, so the test waits for the signal itself.
    ASSERT_TRUE(TestEnv::waitFor([&] { return sink.calls.size() == 1; }));
    EXPECT_EQ(sink.calls[0].kind, AlertKind::done);
    EXPECT_EQ(sink.calls[0].hook,
              ClaudeCodeHook::fromJson(QJsonDocument::fromJson(payload).object()));
    EXPECT_EQ(sink.calls[0].pid, QCoreApplication::applicationPid());
    EXPECT_EQ(sink.calls[0].termProgram, "Apple_Terminal");

    const QByteArray waiting = QByteArrayLiteral(
        R"({"session_id":"s1","cwd":"/home/u/app","hook_event_name":"Notification",)"
        R"("message":"Claude needs your permission to use Bash","notification_type":"permission_prompt"})");
    run = runScript(script, {"notification"}, waiting, std::nullopt);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(TestEnv::waitFor([&] { return sink.calls.size() == 2; }));
    EXPECT_EQ(sink.calls[1].kind, AlertKind::needsYou);
    EXPECT_EQ(sink.calls[1].hook,
              ClaudeCodeHook::fromJson(QJsonDocument::fromJson(waiting).object()));
    // A TERM_PROGRAM that was not set arrives as an empty string.
    EXPECT_EQ(sink.calls[1].termProgram, "");
}

TEST_F(HookScriptServer, WithoutAnArgumentTheScriptReportsAStop) {
    const ScriptRun run = runScript(script, {}, R"({"session_id":"s2"})", std::nullopt);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(TestEnv::waitFor([&] { return sink.calls.size() == 1; }));
    EXPECT_EQ(sink.calls[0].kind, AlertKind::done);
    EXPECT_EQ(sink.calls[0].hook.sessionID, "s2");
}

TEST_F(HookScriptServer, TheInstalledCommandRunsTheScriptFromAnAwkwardHomeFolder) {
    // The command exactly as Claude Code finds it in its settings, run through a shell, with the
    // script in a folder whose name holds quotes, a dollar sign, back quotes and spaces.
    const QString folder = TestEnv::home() + "/it's \"my\" $HOME `id` folder";
    QDir().mkpath(folder);
    const QString path = folder + "/quelp-hook.sh";
    // Moves the fixture's script instead of copying it, so nothing is left at the old path that
    // could answer in its place.
    QFile::rename(script, path);
    const QJsonObject settings = ClaudeHooks::install(QJsonObject{}, path);
    // A missing step on this path gives an empty command, which the shell runs with exit code 0;
    // the wait for the signal below would catch that.
    const QString command = settings["hooks"]["Notification"][0]["hooks"][0]["command"].toString();

    QProcess shell;
    shell.setWorkingDirectory(TestEnv::home());
    shell.start("/bin/sh", {"-c", command});
    ASSERT_TRUE(shell.waitForStarted(10000));
    shell.write(R"({"session_id":"s3","notification_type":"idle_prompt"})");
    shell.closeWriteChannel();
    ASSERT_TRUE(TestEnv::waitFor([&] { return shell.state() == QProcess::NotRunning; }, 15000));
    EXPECT_EQ(shell.exitCode(), 0);
    ASSERT_TRUE(TestEnv::waitFor([&] { return sink.calls.size() == 1; }));
    // A script run without an argument reports done, so needsYou shows that the installed command
    // passes its event along.
    EXPECT_EQ(sink.calls[0].kind, AlertKind::needsYou);
    EXPECT_EQ(sink.calls[0].hook.notificationType, "idle_prompt");
}

TEST_F(HookScriptServer, CurlFromAnAwkwardFolderStillCarriesTheSignal) {
    // curl kept outside /usr/bin, in a folder whose name the shell would otherwise take apart.
    const QString folder = TestEnv::home() + "/it's \"my\" $HOME `id` tools";
    QDir().mkpath(folder);
    ASSERT_TRUE(QFile::link("/usr/bin/curl", folder + "/curl"));
    // Overwrites the fixture's script with one for the same server that calls curl through the
    // link.
    script = writeScript(server->httpPort(), folder + "/curl");
    const ScriptRun run =
        runScript(script, {"notification"}, R"({"session_id":"s4"})", std::nullopt);
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(TestEnv::waitFor([&] { return sink.calls.size() == 1; }));
    EXPECT_EQ(sink.calls[0].kind, AlertKind::needsYou);
    EXPECT_EQ(sink.calls[0].hook.sessionID, "s4");
}
