#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sh {

// Header fields in the order they arrived; names compare without regard to ASCII case, and a
// repeated field keeps every occurrence.
class HttpHeaders {
 public:
  void add(std::string_view name, std::string_view value);
  // Removes every field, keeping the storage for the next request's fields.
  void clear() { count_ = 0; }
  // The value of the first field named `name`, or none.
  std::optional<std::string_view> find(std::string_view name) const;
  // The values of every field named `name`, in order.
  std::vector<std::string_view> find_all(std::string_view name) const;
  // How many fields are named `name`.
  std::size_t count(std::string_view name) const;
  std::span<const std::pair<std::string, std::string>> fields() const { return {fields_.data(), count_}; }

 private:
  std::vector<std::pair<std::string, std::string>> fields_;  // the first `count_` are in use
  std::size_t count_ = 0;
};

// A parsed request, free of the HTTP library's types.
struct HttpRequest {
  std::string method;  // as sent, e.g. "GET"
  std::string path;    // the target before '?' (of an absolute-form target, what follows the authority)
  std::string query;   // the target after '?', empty when none
  // The authority of an absolute-form target (`http://127.0.0.1:8080/healthz`), or none.
  std::optional<std::string> authority;
  HttpHeaders headers;
  std::string body;
  unsigned version = 11;  // 10 for HTTP/1.0, 11 for HTTP/1.1
  // The body exceeded the server's limit and was not read; `body` is then empty.
  bool body_over_limit = false;
  // Why the body could not be read (a malformed chunk, the end of the stream), or none.
  std::optional<std::string> body_read_error;

  std::optional<std::string_view> content_type() const { return headers.find("Content-Type"); }
};

// A reply body: byte strings sent one after another without being joined, so a large reply (a
// JSON head, a long base64 text, the JSON tail) is never assembled into one more string. A body of
// one text, the usual reply, holds it without a list. A body may begin with a constant text that it
// shares with whoever made it (the same head in every reply of a route), so a reply repeating it
// neither copies it nor allocates.
class HttpBody {
 public:
  HttpBody() = default;
  HttpBody(std::string text) { append(std::move(text)); }  // NOLINT: a body is often one text
  HttpBody(std::shared_ptr<const std::string> shared_head, std::string rest);

  void append(std::string part);
  std::size_t size() const { return size_; }
  std::size_t part_count() const { return (shared_head_ ? 1 : 0) + own_parts().size(); }
  std::string_view part(std::size_t index) const;
  // The whole body as one string (tests, small bodies).
  std::string joined() const;
  // Empties the body, once sent, handing its large parts' buffers on to the thread's next large
  // text, a screenshot's base64 text (common/thread_buffers.h).
  void recycle();

  friend bool operator==(const HttpBody& body, std::string_view text);
  friend std::ostream& operator<<(std::ostream& out, const HttpBody& body) { return out << body.joined(); }

 private:
  std::span<const std::string> own_parts() const;

  std::shared_ptr<const std::string> shared_head_;  // none when empty
  std::string first_;                               // the only part, or empty once `more_` holds them all
  std::vector<std::string> more_;                   // every part when there are several
  std::size_t size_ = 0;
};

class ConnectionTakeover;

struct HttpReply {
  unsigned status = 200;
  // The Content-Type field's value, none when empty: a constant text, which the reply only views.
  std::string_view content_type;
  // The other header fields, after Content-Type.
  std::vector<std::pair<std::string, std::string>> headers;
  HttpBody body;
  // When set, the server writes nothing for this request and hands the connection to the
  // takeover instead (a protocol upgrade, which writes its own 101 reply).
  std::shared_ptr<ConnectionTakeover> takeover;
};

// A plain-text reply (rejections): Content-Type text/plain; charset=utf-8.
HttpReply plain_text_reply(unsigned status, std::string text);

}  // namespace sh
