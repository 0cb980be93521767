#include "loopback_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace sh::bench {
namespace {

constexpr std::size_t kReadSize = 256 * 1024;

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
  return out;
}

}  // namespace

LoopbackClient::LoopbackClient(std::uint16_t port) : buffer_(kReadSize) {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket_ < 0) throw std::runtime_error("socket: " + std::string(std::strerror(errno)));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    throw std::runtime_error("connect: " + std::string(std::strerror(errno)));
  const int one = 1;
  ::setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

LoopbackClient::~LoopbackClient() {
  if (socket_ >= 0) ::close(socket_);
}

// Reads more bytes after `end_`, moving the unread ones to the front first when room runs out.
void LoopbackClient::fill() {
  if (end_ == buffer_.size()) {
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
    if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  }
  const ssize_t read = ::recv(socket_, buffer_.data() + end_, buffer_.size() - end_, 0);
  if (read <= 0) throw std::runtime_error("the server closed the connection");
  end_ += static_cast<std::size_t>(read);
}

unsigned LoopbackClient::get(std::string_view path) {
  std::string request = "GET ";
  request.append(path);
  request += " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  if (::send(socket_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
    throw std::runtime_error("send failed");

  std::size_t head_end = std::string_view::npos;
  while ((head_end = std::string_view(buffer_.data() + start_, end_ - start_).find("\r\n\r\n")) ==
         std::string_view::npos)
    fill();
  const std::string head = lower(std::string_view(buffer_.data() + start_, head_end));
  start_ += head_end + 4;
  const unsigned status = static_cast<unsigned>(std::stoul(head.substr(head.find(' ') + 1, 3)));
  const auto length_at = head.find("content-length:");
  if (length_at == std::string::npos) throw std::runtime_error("a reply without Content-Length");
  const std::size_t length = std::stoull(head.substr(length_at + 15));

  body_.resize(length);
  std::size_t have = std::min(length, end_ - start_);
  std::memcpy(body_.data(), buffer_.data() + start_, have);
  start_ += have;
  while (have < length) {
    // The rest of the body goes straight into its place.
    const ssize_t read = ::recv(socket_, body_.data() + have, length - have, 0);
    if (read <= 0) throw std::runtime_error("the server closed the connection");
    have += static_cast<std::size_t>(read);
  }
  if (start_ == end_) start_ = end_ = 0;
  return status;
}

}  // namespace sh::bench
