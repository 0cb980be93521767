#include "http/http_message.h"

#include "common/text.h"
#include "common/thread_buffers.h"

namespace sh {
void HttpHeaders::add(std::string_view name, std::string_view value) {
  if (count_ == fields_.size()) fields_.emplace_back();
  fields_[count_].first.assign(name);
  fields_[count_].second.assign(value);
  ++count_;
}

std::optional<std::string_view> HttpHeaders::find(std::string_view name) const {
  for (const auto& [field, value] : fields()) {
    if (equal_ignoring_ascii_case(field, name)) return value;
  }
  return std::nullopt;
}

std::vector<std::string_view> HttpHeaders::find_all(std::string_view name) const {
  std::vector<std::string_view> values;
  for (const auto& [field, value] : fields()) {
    if (equal_ignoring_ascii_case(field, name)) values.emplace_back(value);
  }
  return values;
}

std::size_t HttpHeaders::count(std::string_view name) const {
  std::size_t found = 0;
  for (const auto& field : fields()) found += equal_ignoring_ascii_case(field.first, name) ? 1 : 0;
  return found;
}

HttpBody::HttpBody(std::shared_ptr<const std::string> shared_head, std::string rest) {
  if (shared_head && !shared_head->empty()) {
    size_ = shared_head->size();
    shared_head_ = std::move(shared_head);
  }
  append(std::move(rest));
}

void HttpBody::append(std::string part) {
  if (part.empty()) return;
  size_ += part.size();
  if (first_.empty() && more_.empty()) {
    first_ = std::move(part);
    return;
  }
  if (more_.empty()) more_.push_back(std::move(first_));
  first_.clear();
  more_.push_back(std::move(part));
}

std::span<const std::string> HttpBody::own_parts() const {
  if (!more_.empty()) return more_;
  return {&first_, first_.empty() ? 0u : 1u};
}

std::string_view HttpBody::part(std::size_t index) const {
  if (shared_head_) {
    if (index == 0) return *shared_head_;
    --index;
  }
  return own_parts()[index];
}

void HttpBody::recycle() {
  keep_reply_text(std::move(first_));
  for (std::string& part : more_) keep_reply_text(std::move(part));
  shared_head_.reset();
  first_.clear();
  more_.clear();
  size_ = 0;
}

std::string HttpBody::joined() const {
  std::string text;
  text.reserve(size_);
  for (std::size_t i = 0; i < part_count(); ++i) text += part(i);
  return text;
}

bool operator==(const HttpBody& body, std::string_view text) {
  if (body.size_ != text.size()) return false;
  for (std::size_t i = 0; i < body.part_count(); ++i) {
    const std::string_view part = body.part(i);
    if (!text.starts_with(part)) return false;
    text.remove_prefix(part.size());
  }
  return true;
}

HttpReply plain_text_reply(unsigned status, std::string text) {
  HttpReply reply;
  reply.status = status;
  reply.content_type = "text/plain; charset=utf-8";
  reply.body = HttpBody(std::move(text));
  return reply;
}

}  // namespace sh
