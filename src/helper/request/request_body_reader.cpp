#include "helper/request/request_body_reader.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "helper/request/request_body_input.h"
#include "helper/request/request_json_number.h"
#include "helper/request/request_member_value.h"
#include "helper/request/request_token_fault.h"

namespace sh {
namespace {

constexpr std::size_t kMaxDepth = 128;

bool is_json_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

enum class Phase { opened, after_key, after_value };

// An open array or object.
struct Frame {
  bool object;
  Phase phase = Phase::opened;
};

// Where a value token lies in the body: [start, end).
struct Token {
  std::size_t start;
  std::size_t end;
};

// The SAX handler that builds the member values while the JSON lexer reads. It keeps the
// offset just past the last token it was told of, so that when the lexer stops it can tell
// from the bytes that follow which problem the reader meets first and where.
class RecordReader {
 public:
  RecordReader(const RecordShape& shape, std::string_view body, const MaskedBody& masked,
               const ReadProgress& progress)
      : shape_(shape),
        body_(body),
        masked_(masked),
        progress_(progress),
        values_(shape.members.size()),
        seen_(shape.members.size()) {}

  std::expected<MemberValues, ReadError> result() && {
    if (error_) return std::unexpected(std::move(*error_));
    return std::move(values_);
  }

  bool null() { return scalar_literal(JsonNull{}); }
  bool boolean(bool value) { return scalar_literal(value); }
  bool number_integer(std::int64_t) { return number(); }
  bool number_unsigned(std::uint64_t) { return number(); }
  bool number_float(double, const std::string&) { return number(); }
  bool string(std::string& text);
  bool binary(nlohmann::json::binary_t&) { return true; }  // binary formats only; JSON text has none
  bool start_object(std::size_t) { return open(true); }
  bool start_array(std::size_t) { return open(false); }
  bool key(std::string& name);
  bool end_object() { return close(); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception& failure) {
    return fail(fault(failure));
  }

 private:
  std::size_t skip_blanks(std::size_t at) const {
    while (at < body_.size() && is_json_white_space(body_[at])) ++at;
    return at;
  }
  // The first byte of the token just read: past white space and the ',' or ':' before it.
  std::size_t token_start() const {
    std::size_t at = resume_;
    while (at < body_.size() && (is_json_white_space(body_[at]) || body_[at] == ',' || body_[at] == ':'))
      ++at;
    return at;
  }
  FailedToken failed_token(std::size_t start, const nlohmann::json::exception& failure) const {
    return FailedToken{body_, start, progress_, failure};
  }

  bool fail(ReadError error) {
    error_ = std::move(error);
    return false;
  }
  // A problem inside the value being read is reported under its member name or array index.
  ReadError located(ReadError error) const {
    if (!record_) return error;
    const std::string where = record_->object ? member_name_ : "[" + std::to_string(elements_) + "]";
    error.message = where + ": " + error.message;
    return error;
  }
  bool skipping() const { return record_ && (!skipped_.empty() || (record_->object && !member_)); }
  bool array_full() const { return record_ && !record_->object && elements_ == shape_.members.size(); }

  bool scalar_literal(JsonScalar value);
  bool number();
  bool keep(JsonScalar&& value, const Token& token);
  bool open(bool object);
  bool close();
  bool finish_record(std::size_t end);
  void value_done(std::size_t end);

  ReadError fault(const nlohmann::json::exception& failure) const;
  ReadError record_object_fault(const nlohmann::json::exception& failure) const;
  ReadError record_array_fault(const nlohmann::json::exception& failure) const;
  ReadError skipped_fault(const nlohmann::json::exception& failure) const;
  ReadError colon_then_value_fault(std::size_t at, const nlohmann::json::exception& failure,
                                   ValueUse use) const;
  ReadError key_fault(std::size_t at, const nlohmann::json::exception& failure, ValueUse use) const;
  ReadError beyond_array_fault() const;

  const RecordShape& shape_;
  std::string_view body_;
  const MaskedBody& masked_;
  const ReadProgress& progress_;
  MemberValues values_;
  std::vector<bool> seen_;
  std::optional<ReadError> error_;
  std::size_t resume_ = 0;             // just past the last token told of
  std::optional<Frame> record_;        // the record's own object or array, once opened
  std::optional<std::size_t> member_;  // the record member whose value comes next; none when skipped
  std::string member_name_;            // the name as sent, for locating problems
  std::size_t elements_ = 0;           // values read in the array form
  std::vector<Frame> skipped_;         // arrays and objects open inside a skipped value
};

bool RecordReader::scalar_literal(JsonScalar value) {
  const Token token{token_start(), progress_.taken};
  if (array_full()) return fail(beyond_array_fault());
  if (skipping()) {
    value_done(token.end);
    return true;
  }
  return keep(std::move(value), token);
}

bool RecordReader::string(std::string& text) {
  const Token token{token_start(), progress_.taken};
  if (array_full()) return fail(beyond_array_fault());
  if (skipping()) {
    value_done(token.end);
    return true;
  }
  if (masked_.has_ill_formed_utf8(token.start, token.end)) {
    return fail(located(malformed_error(malformed::invalid_code_point, token.end)));
  }
  return keep(std::move(text), token);
}

// The lexer has read one byte past a number unless the body ended there.
bool RecordReader::number() {
  const std::size_t end = progress_.found_end ? progress_.taken : progress_.taken - 1;
  const Token token{token_start(), end};
  if (array_full()) return fail(beyond_array_fault());
  const std::string_view text = body_.substr(token.start, end - token.start);
  if ((text == "0" || text == "-0") && end < body_.size() && is_ascii_digit(body_[end])) {
    return fail(located(malformed_error(malformed::invalid_number, end + 1)));
  }
  if (skipping()) {
    value_done(end);
    return true;
  }
  const auto number = read_json_number(text);
  if (!number) {
    return fail(
        located(malformed_error(malformed::number_out_of_range, token.start + number.error().bytes_read)));
  }
  return keep(JsonScalar{*number}, token);
}

bool RecordReader::keep(JsonScalar&& value, const Token& token) {
  if (!record_) {
    return fail(mismatch_error(
        "invalid type: " + describe_found(value) + ", expected struct " + std::string(shape_.name),
        token.end));
  }
  const std::size_t index = record_->object ? *member_ : elements_;
  auto accepted = member_value(shape_.members[index], std::move(value));
  if (!accepted) return fail(located(mismatch_error(std::move(accepted.error()), token.end)));
  values_[index] = std::move(*accepted);
  value_done(token.end);
  return true;
}

// A kept member is never an array or object: the reader refuses one on sight, before its bracket.
bool RecordReader::open(bool object) {
  const std::size_t end = progress_.taken;
  if (!record_) {
    record_ = Frame{object};
    resume_ = end;
    return true;
  }
  if (array_full()) return fail(beyond_array_fault());
  if (skipping()) {
    if (skipped_.size() + 2 > kMaxDepth)
      return fail(located(malformed_error(malformed::recursion_limit, end)));
    skipped_.push_back(Frame{object});
    resume_ = end;
    return true;
  }
  const std::size_t index = record_->object ? *member_ : elements_;
  const std::string found = object ? "map" : "sequence";
  return fail(located(mismatch_error(
      "invalid type: " + found + ", expected " + std::string(wanted_text(shape_.members[index].kind)),
      end - 1)));
}

bool RecordReader::close() {
  const std::size_t end = progress_.taken;
  if (skipped_.empty()) return finish_record(end);
  skipped_.pop_back();
  value_done(end);
  return true;
}

// Missing members and a short array are found once the closing bracket is read; after the
// record only white space may follow.
bool RecordReader::finish_record(std::size_t end) {
  const std::size_t count = shape_.members.size();
  if (record_->object) {
    for (std::size_t i = 0; i < count; ++i) {
      if (shape_.members[i].required && !seen_[i]) {
        return fail(mismatch_error("missing field `" + std::string(shape_.members[i].name) + "`", end));
      }
    }
  } else if (elements_ < count) {
    return fail(mismatch_error("invalid length " + std::to_string(elements_) + ", expected struct " +
                                   std::string(shape_.name) + " with " + std::to_string(count) +
                                   (count == 1 ? " element" : " elements"),
                               end));
  }
  const std::size_t rest = skip_blanks(end);
  if (rest < body_.size()) return fail(malformed_error(malformed::trailing_characters, rest + 1));
  return true;
}

void RecordReader::value_done(std::size_t end) {
  resume_ = end;
  Frame& frame = skipped_.empty() ? *record_ : skipped_.back();
  frame.phase = Phase::after_value;
  if (skipped_.empty() && !record_->object) ++elements_;
}

// A repeated member is found once its name is read, after the white space that follows it.
bool RecordReader::key(std::string& name) {
  const Token token{token_start(), progress_.taken};
  resume_ = token.end;
  if (!skipped_.empty()) {
    skipped_.back().phase = Phase::after_key;
    return true;
  }
  if (masked_.has_ill_formed_utf8(token.start, token.end)) {
    return fail(malformed_error(malformed::invalid_code_point, token.end));
  }
  member_.reset();
  for (std::size_t i = 0; i < shape_.members.size(); ++i) {
    if (shape_.members[i].name == name) member_ = i;
  }
  if (member_) {
    if (seen_[*member_])
      return fail(mismatch_error("duplicate field `" + name + "`", skip_blanks(token.end)));
    seen_[*member_] = true;
  }
  member_name_ = std::move(name);
  record_->phase = Phase::after_key;
  return true;
}

ReadError RecordReader::fault(const nlohmann::json::exception& failure) const {
  if (!record_) return value_fault(failed_token(skip_blanks(resume_), failure), ValueUse::kept);
  if (array_full()) return beyond_array_fault();
  if (!skipped_.empty()) return located(skipped_fault(failure));
  if (record_->object) return record_object_fault(failure);
  return record_array_fault(failure);
}

ReadError RecordReader::record_object_fault(const nlohmann::json::exception& failure) const {
  const std::size_t at = skip_blanks(resume_);
  // A missing ':' and the end of input after a name are problems of the object, not of a value.
  if (record_->phase == Phase::after_key) {
    if (at == body_.size()) return malformed_error(malformed::eof_object, at);
    if (body_[at] != ':') return malformed_error(malformed::expected_colon, at + 1);
    return located(value_fault(failed_token(skip_blanks(at + 1), failure),
                               member_ ? ValueUse::kept : ValueUse::skipped));
  }
  if (at == body_.size()) return malformed_error(malformed::eof_object, at);
  if (record_->phase == Phase::opened) return key_fault(at, failure, ValueUse::kept);
  if (body_[at] != ',') return malformed_error(malformed::expected_object_comma, at + 1);
  const std::size_t next = skip_blanks(at + 1);
  if (next == body_.size()) return malformed_error(malformed::eof_value, next);
  if (body_[next] == '}') return malformed_error(malformed::trailing_comma, next + 1);
  return key_fault(next, failure, ValueUse::kept);
}

ReadError RecordReader::record_array_fault(const nlohmann::json::exception& failure) const {
  const std::size_t at = skip_blanks(resume_);
  if (at == body_.size()) return malformed_error(malformed::eof_list, at);
  if (record_->phase == Phase::opened) return located(value_fault(failed_token(at, failure), ValueUse::kept));
  if (body_[at] != ',') return malformed_error(malformed::expected_list_comma, at + 1);
  const std::size_t next = skip_blanks(at + 1);
  if (next == body_.size()) return malformed_error(malformed::eof_value, next);
  if (body_[next] == ']') return malformed_error(malformed::trailing_comma, next + 1);
  return located(value_fault(failed_token(next, failure), ValueUse::kept));
}

// Inside a skipped value the reader only checks the grammar: a ',' before a closing bracket is
// an unexpected byte there, not a trailing comma.
ReadError RecordReader::skipped_fault(const nlohmann::json::exception& failure) const {
  const Frame& frame = skipped_.back();
  const std::size_t at = skip_blanks(resume_);
  if (frame.object && frame.phase == Phase::after_key) {
    return colon_then_value_fault(at, failure, ValueUse::skipped);
  }
  if (at == body_.size())
    return malformed_error(frame.object ? malformed::eof_object : malformed::eof_list, at);
  if (frame.phase == Phase::opened) {
    if (frame.object) return key_fault(at, failure, ValueUse::skipped);
    return value_fault(failed_token(at, failure), ValueUse::skipped);
  }
  if (body_[at] != ',') {
    return malformed_error(frame.object ? malformed::expected_object_comma : malformed::expected_list_comma,
                           at + 1);
  }
  const std::size_t next = skip_blanks(at + 1);
  if (!frame.object) return value_fault(failed_token(next, failure), ValueUse::skipped);
  if (next == body_.size()) return malformed_error(malformed::eof_value, next);
  return key_fault(next, failure, ValueUse::skipped);
}

ReadError RecordReader::colon_then_value_fault(std::size_t at, const nlohmann::json::exception& failure,
                                               ValueUse use) const {
  if (at == body_.size()) return malformed_error(malformed::eof_object, at);
  if (body_[at] != ':') return malformed_error(malformed::expected_colon, at + 1);
  return value_fault(failed_token(skip_blanks(at + 1), failure), use);
}

ReadError RecordReader::key_fault(std::size_t at, const nlohmann::json::exception& failure,
                                  ValueUse use) const {
  if (body_[at] != '"') return malformed_error(malformed::key_not_string, at + 1);
  return string_fault(failed_token(at, failure), use);
}

// Past the last member of the array form the reader expects only the closing bracket; it
// never reads an extra element.
ReadError RecordReader::beyond_array_fault() const {
  const std::size_t at = skip_blanks(resume_);
  if (at == body_.size()) return malformed_error(malformed::eof_list, at);
  if (body_[at] != ',') return malformed_error(malformed::trailing_characters, at + 1);
  const std::size_t next = skip_blanks(at + 1);
  if (next < body_.size() && body_[next] == ']') return malformed_error(malformed::trailing_comma, next + 1);
  return malformed_error(malformed::trailing_characters, std::min(next + 1, body_.size()));
}

}  // namespace

std::expected<MemberValues, ReadError> read_record(const RecordShape& shape, std::string_view body) {
  // The lexer skips a byte-order mark; the reader takes it for a byte that starts no value.
  if (body.starts_with('\xef')) return std::unexpected(malformed_error(malformed::expected_value, 1));
  const MaskedBody masked(body);
  const std::string_view text = masked.text();
  ReadProgress progress;
  RecordReader reader(shape, body, masked, progress);
  const char* begin = text.data();
  nlohmann::json::sax_parse(CountingByteIterator(begin, begin, &progress),
                            CountingByteIterator(begin + text.size(), begin, &progress), &reader);
  return std::move(reader).result();
}

}  // namespace sh
