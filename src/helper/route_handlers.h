#pragma once

#include <utility>

#include "common/json_reply.h"
#include "helper/http_message.h"
#include "helper/request_records.h"
#include "helper/router.h"

namespace sh {

// The handler of a GET route: runs the worker inline and sends its envelope.
template <class Worker>
Router::Handler json_get_handler(Worker worker) {
  return [worker = std::move(worker)](const HttpRequest&) { return json_response(to_envelope(worker())); };
}

// The handler of a POST route: parses the record (or sends its rejection), runs the worker
// inline with it and sends its envelope.
template <class Record, class Worker>
Router::Handler json_post_handler(Worker worker) {
  return [worker = std::move(worker)](const HttpRequest& request) {
    auto record = parse_json_body<Record>(request.content_type, request.body);
    if (!record) return plain_text_reply(record.error().status, std::move(record.error().text));
    return json_response(to_envelope(worker(*record)));
  };
}

}  // namespace sh
