#pragma once

#include <string>

#include "http/http_message.h"

namespace sh {

// The status line and header section of a reply, ending with the blank line. Content-Length is
// the body's size (for a HEAD request, the size the GET would send), except for 1xx replies;
// Connection says "close" when an HTTP/1.1 connection ends after the reply and "keep-alive"
// when an HTTP/1.0 one stays open. Written into `head`, replacing what it held (a connection
// reuses one buffer).
void write_reply_head(std::string& head, const HttpReply& reply, unsigned version, bool keep_alive);

}  // namespace sh
