#pragma once

#include <nlohmann/json.hpp>
#include <utility>

#include "common/json_reply.h"
#include "helper/image_response.h"
#include "helper/request/request_records.h"
#include "http/json_response.h"
#include "http/router.h"

namespace sh {

inline HttpReply rejection_reply(BodyRejection rejection) {
  return plain_text_reply(rejection.status, std::move(rejection.text));
}

// The handler of a GET route: runs the worker inline and sends its envelope. It reads no body.
template <class Worker>
Router::Handler json_get_handler(Worker worker) {
  return [worker = std::move(worker)](const HttpRequest&) { return json_response(to_envelope(worker())); };
}

// The handler of a POST route: parses the record (or sends its rejection), runs the worker
// inline with it and sends its envelope.
template <class Record, class Worker>
Router::Handler json_post_handler(Worker worker) {
  return [worker = std::move(worker)](const HttpRequest& request) {
    if (request.body_over_limit) return rejection_reply(oversized_body_rejection(request.content_type()));
    if (request.body_read_error) {
      return rejection_reply(unreadable_body_rejection(request.content_type(), *request.body_read_error));
    }
    auto record = parse_json_body<Record>(request.content_type(), request.body);
    if (!record) return rejection_reply(std::move(record.error()));
    return json_response(to_envelope(worker(*record)));
  };
}

// The handler of a GET route whose worker captures an image (an ImageReplyResult). It reads no
// body.
template <class Worker>
Router::Handler image_get_handler(Worker worker) {
  return [worker = std::move(worker)](const HttpRequest&) { return image_response(worker()); };
}

// The handler of a POST route whose worker captures an image.
template <class Record, class Worker>
Router::Handler image_post_handler(Worker worker) {
  return [worker = std::move(worker)](const HttpRequest& request) {
    if (request.body_over_limit) return rejection_reply(oversized_body_rejection(request.content_type()));
    if (request.body_read_error) {
      return rejection_reply(unreadable_body_rejection(request.content_type(), *request.body_read_error));
    }
    auto record = parse_json_body<Record>(request.content_type(), request.body);
    if (!record) return rejection_reply(std::move(record.error()));
    return image_response(worker(*record));
  };
}

}  // namespace sh
