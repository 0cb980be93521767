#include "http/request_parser.h"

#include <limits>

#include "http/request_target.h"

namespace sh {
namespace {

std::string_view view(boost::beast::string_view text) {
  return {text.data(), text.size()};
}

}  // namespace

RequestParser::RequestParser(HttpRequest& request, std::size_t header_limit)
    : request_(request), header_limit_(header_limit) {
  // Not `none`: Beast 1.74 takes any length for more than none.
  body_limit(std::numeric_limits<std::uint64_t>::max());
  request_.method.clear();
  request_.path.clear();
  request_.query.clear();
  request_.authority.reset();
  request_.headers.clear();
  request_.body.clear();
  request_.version = 11;
  request_.body_over_limit = false;
  request_.body_read_error.reset();
}

std::size_t RequestParser::parse(boost::asio::const_buffer bytes, error_code& ec) {
  if (is_header_done()) {
    eager(true);  // the whole body that is there, not one chunk per call
    return put(bytes, ec);
  }
  // Not eager yet, Beast's put stops at the end of the header section: what it uses is all header.
  header_limit(static_cast<std::uint32_t>(header_limit_ - header_bytes_));
  const std::size_t used = put(bytes, ec);
  header_bytes_ += used;
  return used;
}

void RequestParser::on_request_impl(boost::beast::http::verb, string_view method_text, string_view target,
                                    int version, error_code&) {
  request_.method.assign(view(method_text));
  const RequestTarget parts = split_request_target(view(target));
  request_.path.assign(parts.path);
  request_.query.assign(parts.query);
  if (parts.authority) request_.authority.emplace(*parts.authority);
  request_.version = static_cast<unsigned>(version);
}

// Never called: this parser reads requests.
void RequestParser::on_response_impl(int, string_view, int, error_code&) {}

void RequestParser::on_field_impl(boost::beast::http::field, string_view name, string_view value,
                                  error_code&) {
  request_.headers.add(view(name), view(value));
}

void RequestParser::on_header_impl(error_code&) {}

void RequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& content_length, error_code&) {
  // The caller reads only a body within its limit.
  if (content_length) request_.body.reserve(static_cast<std::size_t>(*content_length));
}

std::size_t RequestParser::on_body_impl(string_view body, error_code&) {
  request_.body.append(body.data(), body.size());
  return body.size();
}

void RequestParser::on_chunk_header_impl(std::uint64_t size, string_view, error_code&) {
  std::uint64_t digits = 1;
  for (std::uint64_t rest = size; rest >= 16; rest /= 16) ++digits;
  chunk_framing_ += digits + 4;  // the line end after the size, and after the data (or the trailers)
}

std::size_t RequestParser::on_chunk_body_impl(std::uint64_t, string_view body, error_code& ec) {
  return on_body_impl(body, ec);
}

void RequestParser::on_finish_impl(error_code&) {}

}  // namespace sh
