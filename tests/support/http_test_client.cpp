#include "support/http_test_client.h"

#include <poll.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <cctype>
#include <istream>

namespace sh::testing {

namespace asio = boost::asio;
using asio::ip::tcp;

struct HttpTestClient::Impl {
  asio::io_context io;
  tcp::socket socket{io};
  asio::streambuf buffer;
};

HttpTestClient::HttpTestClient(std::uint16_t port, std::optional<int> receive_buffer)
    : impl_(std::make_unique<Impl>()) {
  impl_->socket.open(tcp::v4());
  if (receive_buffer) impl_->socket.set_option(asio::socket_base::receive_buffer_size(*receive_buffer));
  impl_->socket.connect(tcp::endpoint(asio::ip::address_v4::loopback(), port));
}

HttpTestClient::~HttpTestClient() = default;

void HttpTestClient::send(const std::string& bytes) {
  asio::write(impl_->socket, asio::buffer(bytes));
}

RawResponse HttpTestClient::read_response(bool head) {
  RawResponse response;
  asio::read_until(impl_->socket, impl_->buffer, "\r\n\r\n");
  std::istream stream(&impl_->buffer);
  std::string line;
  std::getline(stream, line);
  response.status = static_cast<unsigned>(std::stoi(line.substr(9, 3)));
  while (std::getline(stream, line) && line != "\r") {
    const auto colon = line.find(':');
    std::string name = line.substr(0, colon);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    if (!value.empty() && value.back() == '\r') value.pop_back();
    response.headers[name] = value;
  }
  const auto length =
      response.headers.contains("content-length") ? std::stoul(response.headers["content-length"]) : 0ul;
  if (!head && length > 0) {
    if (impl_->buffer.size() < length)
      asio::read(impl_->socket, impl_->buffer, asio::transfer_exactly(length - impl_->buffer.size()));
    response.body.resize(length);
    stream.read(response.body.data(), static_cast<std::streamsize>(length));
  }
  return response;
}

std::string HttpTestClient::read_bytes(std::size_t count) {
  if (impl_->buffer.size() < count) {
    asio::read(impl_->socket, impl_->buffer, asio::transfer_exactly(count - impl_->buffer.size()));
  }
  std::string bytes(count, '\0');
  std::istream(&impl_->buffer).read(bytes.data(), static_cast<std::streamsize>(count));
  return bytes;
}

std::string HttpTestClient::read_to_end() {
  boost::system::error_code ec;
  asio::read(impl_->socket, impl_->buffer, ec);
  std::string bytes(impl_->buffer.size(), '\0');
  std::istream(&impl_->buffer).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

bool HttpTestClient::closed_by_server() {
  boost::system::error_code ec;
  char byte;
  impl_->socket.read_some(asio::buffer(&byte, 1), ec);
  return ec == asio::error::eof || ec == asio::error::connection_reset;
}

bool HttpTestClient::received_within(std::chrono::milliseconds limit) {
  if (impl_->buffer.size() > 0) return true;
  pollfd readable{.fd = impl_->socket.native_handle(), .events = POLLIN, .revents = 0};
  return ::poll(&readable, 1, static_cast<int>(limit.count())) > 0;
}

RawResponse http_get(std::uint16_t port, const std::string& path) {
  HttpTestClient client(port);
  client.send("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  return client.read_response();
}

RawResponse http_post_json(std::uint16_t port, const std::string& path, const std::string& body) {
  HttpTestClient client(port);
  client.send("POST " + path +
              " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: application/json\r\n" +
              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
  return client.read_response();
}

}  // namespace sh::testing
