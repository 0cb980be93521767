#include "http/reply_head.h"

#include <boost/beast/http/status.hpp>
#include <cstdint>

namespace sh {

namespace {

void append_decimal(std::string& out, std::uint64_t value) {
  char digits[20];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) out += digits[--count];
}

}  // namespace

void write_reply_head(std::string& head, const HttpReply& reply, unsigned version, bool keep_alive) {
  head.assign(version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ");
  append_decimal(head, reply.status);
  head += ' ';
  const auto reason =
      boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(reply.status));
  head.append(reason.data(), reason.size());
  head += "\r\n";
  if (!reply.content_type.empty()) {
    head += "Content-Type: ";
    head += reply.content_type;
    head += "\r\n";
  }
  for (const auto& [name, value] : reply.headers) {
    head += name;
    head += ": ";
    head += value;
    head += "\r\n";
  }
  if (reply.status >= 200) {
    head += "Content-Length: ";
    append_decimal(head, reply.body.size());
    head += "\r\n";
    if (version == 10 && keep_alive) head += "Connection: keep-alive\r\n";
    if (version != 10 && !keep_alive) head += "Connection: close\r\n";
  }
  head += "\r\n";
}

}  // namespace sh
