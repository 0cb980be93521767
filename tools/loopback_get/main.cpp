// A loopback HTTP client that is a Windows process, for the Wine tests of who may connect: the
// helper knows the process behind a connection from Windows' own connection table.
// Usage: loopback-get.exe <port> <path>. Sends one GET to 127.0.0.1 and writes everything the
// server answers to standard output; exit code 0 once the server has closed the connection.
#include <winsock2.h>
#include <ws2tcpip.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class Winsock {
 public:
  Winsock() { started_ = WSAStartup(MAKEWORD(2, 2), &data_) == 0; }
  ~Winsock() {
    if (started_) WSACleanup();
  }
  bool started() const { return started_; }

 private:
  WSADATA data_{};
  bool started_ = false;
};

int get(unsigned short port, const char* path) {
  const SOCKET connection = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (connection == INVALID_SOCKET) return 3;
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_port = htons(port);
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Wine makes connections in its server process and names a Windows process as a socket's
  // owner only once the process holds the socket's descriptor, which reading an option fetches:
  // without it the helper, which looks at once, could find no owner.
  int receive_buffer = 0;
  int option_size = sizeof(receive_buffer);
  getsockopt(connection, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char*>(&receive_buffer), &option_size);
  int outcome = 0;
  const std::string request =
      std::string("GET ") + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  if (connect(connection, reinterpret_cast<const sockaddr*>(&server), sizeof(server)) != 0 ||
      send(connection, request.data(), static_cast<int>(request.size()), 0) !=
          static_cast<int>(request.size())) {
    outcome = 4;
  }
  char chunk[4096];
  int received = 0;
  while (outcome == 0 && (received = recv(connection, chunk, sizeof(chunk), 0)) > 0) {
    std::fwrite(chunk, 1, static_cast<std::size_t>(received), stdout);
  }
  if (received < 0) outcome = 5;
  closesocket(connection);
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  // The server's bytes as they are, without a carriage return added before each line feed.
  _setmode(_fileno(stdout), _O_BINARY);
  const Winsock winsock;
  if (!winsock.started()) return 3;
  return get(static_cast<unsigned short>(std::strtoul(argv[1], nullptr, 10)), argv[2]);
}
