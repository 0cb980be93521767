#include "http/reply_head.h"

#include <boost/beast/http/status.hpp>

namespace sh {

std::string reply_head(const HttpReply& reply, unsigned version, bool keep_alive) {
  std::string head = version == 10 ? "HTTP/1.0 " : "HTTP/1.1 ";
  head += std::to_string(reply.status);
  head += ' ';
  const auto reason =
      boost::beast::http::obsolete_reason(static_cast<boost::beast::http::status>(reply.status));
  head.append(reason.data(), reason.size());
  head += "\r\n";
  for (const auto& [name, value] : reply.headers) {
    head += name;
    head += ": ";
    head += value;
    head += "\r\n";
  }
  if (reply.status >= 200) {
    head += "Content-Length: ";
    head += std::to_string(reply.body.size());
    head += "\r\n";
    if (version == 10 && keep_alive) head += "Connection: keep-alive\r\n";
    if (version != 10 && !keep_alive) head += "Connection: close\r\n";
  }
  head += "\r\n";
  return head;
}

}  // namespace sh
