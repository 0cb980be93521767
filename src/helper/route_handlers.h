#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <utility>

#include "helper/reply/http_reply.h"
#include "helper/request/request_records.h"
#include "http/router.h"
#include "preview/preview_cache.h"

namespace sh {

// The preview route's reply: the stored preview's image with its stamp, or the error envelope.
inline HttpReply http_reply(PreviewReply reply) {
  if (!reply) return http_reply(JsonReply(std::unexpected(std::move(reply.error()))));
  const Preview& preview = *reply->preview;
  return preview_http_reply(preview.image, {preview.sequence, preview.captured_at, reply->cached});
}

// The record of a POST request, or its rejection: a body the server did not read (over the
// limit, or unreadable), or one that is not the record.
template <class Record>
std::expected<Record, BodyRejection> request_record(const HttpRequest& request) {
  if (request.body_over_limit) return std::unexpected(oversized_body_rejection(request.content_type()));
  if (request.body_read_error) {
    return std::unexpected(unreadable_body_rejection(request.content_type(), *request.body_read_error));
  }
  return parse_json_body<Record>(request.content_type(), request.body);
}

// The handler of a GET route: runs the worker inline and sends its reply. It reads no body.
template <class Worker>
Router::Handler json_get_handler(Worker worker) {
  return [worker = std::move(worker)](const HttpRequest&) { return http_reply(worker()); };
}

// The handler of a POST route: reads the record (or sends its rejection), runs the worker inline
// with it and sends its reply.
template <class Record, class Worker>
Router::Handler json_post_handler(Worker worker) {
  return [worker = std::move(worker)](const HttpRequest& request) {
    auto record = request_record<Record>(request);
    if (!record) return plain_text_reply(record.error().status, std::move(record.error().text));
    return http_reply(worker(*record));
  };
}

}  // namespace sh
