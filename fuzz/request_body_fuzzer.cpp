// Every request record read from arbitrary bytes: the first byte picks the record, the rest is
// the body. A rejection must be one of the four statuses with its sentence.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "helper/request/request_records.h"

namespace {

template <class Record>
void read_as(std::string_view body) {
  const auto record = sh::parse_json_body<Record>("application/json", body);
  if (record) return;
  const sh::BodyRejection& rejection = record.error();
  const std::string_view text = rejection.text;
  const bool well_formed =
      (rejection.status == 400 && text.starts_with("Failed to parse the request body as JSON: ")) ||
      (rejection.status == 422 &&
       text.starts_with("Failed to deserialize the JSON body into the target type: ")) ||
      (rejection.status == 413 && body.size() > sh::kMaxRequestBodyBytes);
  const bool located = text.contains(" at line ");
  if (!well_formed || located == (rejection.status == 413)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 10) {
    case 0:
      read_as<sh::KeyRequest>(body);
      break;
    case 1:
      read_as<sh::TextRequest>(body);
      break;
    case 2:
      read_as<sh::MoveRequest>(body);
      break;
    case 3:
      read_as<sh::ClickRequest>(body);
      break;
    case 4:
      read_as<sh::DragRequest>(body);
      break;
    case 5:
      read_as<sh::ScrollRequest>(body);
      break;
    case 6:
      read_as<sh::PointRequest>(body);
      break;
    case 7:
      read_as<sh::WindowRequest>(body);
      break;
    case 8:
      read_as<sh::MonitorRequest>(body);
      break;
    default:
      read_as<sh::PreviewRequest>(body);
      break;
  }
  return 0;
}
