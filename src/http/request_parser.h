#pragma once

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <cstddef>
#include <cstdint>

#include "http/http_message.h"

namespace sh {

// Beast's HTTP/1.1 request parser writing straight into a connection's `HttpRequest`, whose
// strings and header storage serve one request after another: a request allocates only when it
// is larger than every earlier one. Beast's parsers cannot start over, so each request gets a new
// one (which allocates nothing while the request's head comes in one piece).
class RequestParser final : public boost::beast::http::basic_parser<true> {
 public:
  // Empties the request, keeping its storage. A header section longer than `header_limit` fails
  // with `header_limit`; a body has no limit until `body_limit` sets one, once its route is known.
  RequestParser(HttpRequest& request, std::size_t header_limit);

  // Parses from the start of `bytes` the head, or once it is complete as much of the body as they
  // hold, and says how many it used (`ec` as Beast's `put`). Beast checks its header limit against
  // the bytes of one call; here the header section counts whole, however many reads bring it.
  std::size_t parse(boost::asio::const_buffer bytes, boost::system::error_code& ec);

  // The bytes of a chunked body's sizes and line ends so far: framing, which the body limit does
  // not count (everything else on the wire, chunk extensions and trailers included, it does).
  std::uint64_t chunk_framing() const { return chunk_framing_; }

 private:
  using error_code = boost::system::error_code;
  using string_view = boost::beast::string_view;

  void on_request_impl(boost::beast::http::verb method, string_view method_text, string_view target,
                       int version, error_code& ec) override;
  void on_response_impl(int status, string_view reason, int version, error_code& ec) override;
  void on_field_impl(boost::beast::http::field field, string_view name, string_view value,
                     error_code& ec) override;
  void on_header_impl(error_code& ec) override;
  void on_body_init_impl(const boost::optional<std::uint64_t>& content_length, error_code& ec) override;
  std::size_t on_body_impl(string_view body, error_code& ec) override;
  void on_chunk_header_impl(std::uint64_t size, string_view extensions, error_code& ec) override;
  std::size_t on_chunk_body_impl(std::uint64_t remain, string_view body, error_code& ec) override;
  void on_finish_impl(error_code& ec) override;

  HttpRequest& request_;
  std::size_t header_limit_;
  std::size_t header_bytes_ = 0;  // of the header section, parsed so far
  std::uint64_t chunk_framing_ = 0;
};

}  // namespace sh
