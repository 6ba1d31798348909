/*
 * Starts the Python collector as a child process, learns its address from its standard output, and
 * reads back what it stored by running the same script again with other subcommands. The
 * constructor forks and waits for the address, and Stop ends and reaps the child. The queries go
 * through the database file rather than the process, so they do not use the process id or address.
 */
#include "tests/support/CollectorProcess.h"

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "tests/support/RunCommand.h"

namespace testing_support {
namespace {

// Single quotes keep the shell from splitting or expanding the text, which must itself contain no
// single quote.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Reads one byte at a time so that nothing past the newline is consumed. End of file returns what
// has been gathered, so an immediate end looks like an empty line.
std::string ReadLine(int fd) {
  std::string line;
  char c = 0;
  while (read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

}  // namespace

CollectorProcess::CollectorProcess(const std::filesystem::path& dir, CollectorOptions o) : dir_(dir) {
  std::filesystem::create_directories(dir_);
  std::vector<std::string> args = {"python3",
                                   LEAFGAME_COLLECTOR,
                                   "serve",
                                   "--port",
                                   std::to_string(o.port),
                                   "--db",
                                   Database().string(),
                                   "--cert-dir",
                                   (dir_ / "certs").string(),
                                   "--game-key",
                                   kTestGameKey,
                                   "--secret-key",
                                   kTestSecretKey,
                                   "--fb-app-id",
                                   kTestFbAppId,
                                   "--fb-client-token",
                                   kTestFbClientToken,
                                   "--stall-seconds",
                                   std::to_string(o.stallSeconds),
                                   "--server-offset",
                                   std::to_string(o.serverOffset)};
  if (!o.https) args.push_back("--http");
  if (o.disabled) args.push_back("--disabled");
  if (!o.fail.empty()) args.insert(args.end(), {"--fail", o.fail});
  if (o.maxBody > 0) args.insert(args.end(), {"--max-body", std::to_string(o.maxBody)});

  int out[2];
  // On failure pid_ stays -1, so Running() is false and Stop does nothing.
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    // argv points into the strings of args, which must stay alive and unchanged until execvp; the
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp("python3", argv.data());
    // Reached only if execvp fails; _exit skips the exit handlers and stream flushing copied from
    // the parent.
    _exit(127);
  }
  // While the parent holds the write end, a child that dies early would never produce end of file
  // and ReadLine would block.
  close(out[1]);
  // The first lines name the certificate and the address.
  for (int i = 0; i < 3 && url_.empty(); ++i) {
    const std::string line = ReadLine(out[0]);
    // "listening on " is 13 characters long, so the rest of the line is the URL.
    if (line.rfind("listening on ", 0) == 0) url_ = line.substr(13);
    if (line.empty()) break;
  }
  close(out[0]);
}

CollectorProcess::~CollectorProcess() { Stop(); }

void CollectorProcess::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Waits for the child to finish, so no zombie remains; resetting pid_ then makes a second call,
  // such as the destructor's, harmless.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::vector<nlohmann::json> CollectorProcess::Events() const {
  std::vector<nlohmann::json> events;
  std::istringstream lines(
      RunCommand("python3 " + Quoted(LEAFGAME_COLLECTOR) + " dump --db " + Quoted(Database().string())).output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) events.push_back(nlohmann::json::parse(line, nullptr, false));
  return events;
}

std::vector<nlohmann::json> CollectorProcess::Events(const std::string& service, const std::string& category) const {
  std::vector<nlohmann::json> picked;
  for (nlohmann::json& e : Events())
    if (e["_service"] == service && (category.empty() || e.value("category", "") == category))
      picked.push_back(std::move(e));
  return picked;
}

std::string CollectorProcess::Funnel() const {
  return RunCommand("python3 " + Quoted(LEAFGAME_COLLECTOR) + " funnel --db " + Quoted(Database().string())).output;
}

int CollectorProcess::FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose, and getsockname then reports its choice. Closing the socket
  // frees the port without reserving it; a failure returns 0.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  return port;
}

}  // namespace testing_support
