#include "os/sim/sim_scenario.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <ranges>

#include "os/sim/sim_capture_scenario.h"
#include "os/sim/sim_scenario_reader.h"

namespace sh::sim {
namespace {

using nlohmann::json;

void read_monitor(ScenarioReader& reader, const json& value, SimDesktop& desktop) {
  reader.expect_object(value, {"handle", "bounds", "workArea", "primary", "deviceName", "infoFails"});
  SimMonitor monitor;
  monitor.handle = reader.integer(value, "handle");
  monitor.monitor = reader.rect(value, "bounds");
  monitor.work = reader.rect(value, "workArea", monitor.monitor);
  monitor.primary = reader.boolean(value, "primary", false);
  monitor.device = reader.text(value, "deviceName", u"");
  monitor.info_fails = reader.boolean(value, "infoFails", false);
  desktop.windows.monitors.push_back(std::move(monitor));
}

void read_window(ScenarioReader& reader, const json& value, SimDesktop& desktop) {
  reader.expect_object(value,
                       {"handle", "parent", "title", "className", "rect", "processId", "visible", "color"});
  SimWindow window;
  window.handle = reader.integer(value, "handle");
  window.parent = reader.integer(value, "parent", 0);
  window.title = reader.text(value, "title", u"");
  window.class_name = reader.text(value, "className", u"");
  window.rect = reader.rect(value, "rect");
  window.process_id = reader.uint32(value, "processId", 0);
  window.visible = reader.boolean(value, "visible", true);
  window.color = reader.color(value, "color", SimWindow{}.color);
  desktop.windows.windows.push_back(std::move(window));
}

// One top-level member of a scenario document and the reader of its value, in reading order.
// Each part of the simulated desktop that a scenario can script adds its section here.
struct ScenarioSection {
  std::string_view name;
  void (*read)(ScenarioReader& reader, const json& document, SimDesktop& desktop);
};

constexpr std::array kSections{
    ScenarioSection{"monitors",
                    [](ScenarioReader& reader, const json& document, SimDesktop& desktop) {
                      reader.each(document, "monitors", [&desktop](ScenarioReader& r, const json& value) {
                        read_monitor(r, value, desktop);
                      });
                    }},
    ScenarioSection{"windows",
                    [](ScenarioReader& reader, const json& document, SimDesktop& desktop) {
                      reader.each(document, "windows", [&desktop](ScenarioReader& r, const json& value) {
                        read_window(r, value, desktop);
                      });
                    }},
    ScenarioSection{"foreground",
                    [](ScenarioReader& reader, const json& document, SimDesktop& desktop) {
                      desktop.windows.foreground = reader.integer(document, "foreground", 0);
                    }},
    ScenarioSection{"focus",
                    [](ScenarioReader& reader, const json& document, SimDesktop& desktop) {
                      desktop.windows.focus = reader.integer(document, "focus", desktop.windows.foreground);
                    }},
    ScenarioSection{"graphicsCapture",
                    [](ScenarioReader& reader, const json& document, SimDesktop& desktop) {
                      reader.nested(document, "graphicsCapture",
                                    [&desktop](ScenarioReader& r, const json& section) {
                                      read_graphics_capture(r, section, desktop.capture.graphics);
                                    });
                    }},
};

// Handles must be unique and non-zero, and every reference must name a window.
void check_handles(ScenarioReader& reader, const SimWindowsState& state) {
  for (std::size_t i = 0; i < state.monitors.size(); ++i) {
    const os::MonitorHandle handle = state.monitors[i].handle;
    const auto earlier = state.monitors | std::views::take(i);
    if (handle == 0 || std::ranges::find(earlier, handle, &SimMonitor::handle) != earlier.end()) {
      reader.fail("monitors[" + std::to_string(i) + "].handle: zero or repeated handle");
    }
  }
  for (std::size_t i = 0; i < state.windows.size(); ++i) {
    const SimWindow& window = state.windows[i];
    const auto earlier = state.windows | std::views::take(i);
    if (window.handle == 0 ||
        std::ranges::find(earlier, window.handle, &SimWindow::handle) != earlier.end()) {
      reader.fail("windows[" + std::to_string(i) + "].handle: zero or repeated handle");
    }
    if (window.parent != 0 && state.find(window.parent) == nullptr) {
      reader.fail("windows[" + std::to_string(i) + "].parent: no window has this handle");
    }
  }
  if (state.foreground != 0 && state.find(state.foreground) == nullptr) {
    reader.fail("foreground: no window has this handle");
  }
  if (state.focus != 0 && state.find(state.focus) == nullptr) reader.fail("focus: no window has this handle");
}

std::expected<std::unique_ptr<SimDesktop>, std::string> read_document(const json& document) {
  ScenarioReader reader;
  std::vector<std::string_view> names;
  for (const ScenarioSection& section : kSections) names.push_back(section.name);
  if (!document.is_object()) return std::unexpected("the scenario is not a JSON object");
  for (auto member = document.begin(); member != document.end(); ++member) {
    if (std::ranges::find(names, std::string_view(member.key())) == names.end()) {
      reader.fail(member.key() + ": unknown member");
    }
  }
  auto desktop = std::make_unique<SimDesktop>();
  for (const ScenarioSection& section : kSections) section.read(reader, document, *desktop);
  check_handles(reader, desktop->windows);
  if (reader.error()) return std::unexpected(*reader.error());
  return desktop;
}

std::expected<std::string, std::string> read_file(const std::filesystem::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::unexpected(std::strerror(errno));
  std::string bytes;
  std::array<char, 65536> chunk;
  std::size_t count = 0;
  while ((count = std::fread(chunk.data(), 1, chunk.size(), file)) > 0) bytes.append(chunk.data(), count);
  const int code = std::ferror(file) != 0 ? errno : 0;
  std::fclose(file);
  if (code != 0) return std::unexpected(std::strerror(code));
  return bytes;
}

// Error texts end a start-up as one line on standard error.
std::string one_line(std::string text) {
  std::ranges::replace_if(
      text, [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return text;
}

}  // namespace

std::unique_ptr<SimDesktop> default_scenario() {
  auto desktop = std::make_unique<SimDesktop>();
  SimWindowsState& state = desktop->windows;
  state.monitors.push_back(
      SimMonitor{65537, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true, u"\\\\.\\DISPLAY1"});
  state.windows = {
      SimWindow{
          0x20010, 0, u"notes.txt - Editor", u"SimEditor", {120, 80, 1000, 700}, 4100, true, 0xFFF0F0F0},
      SimWindow{0x20012, 0x20010, u"", u"Edit", {128, 120, 992, 692}, 4100, true, 0xFFFFFFFF},
      SimWindow{
          0x20020, 0, u"Start page - Browser", u"SimBrowser", {400, 200, 1800, 1000}, 4200, true, 0xFF3366CC},
      SimWindow{0x20030, 0, u"   ", u"SimBlank", {0, 1040, 1920, 1080}, 4300, true, 0xFF202020},
      SimWindow{0x20040, 0, u"Hidden helper", u"SimHidden", {0, 0, 300, 200}, 4300, false, 0xFFFF00FF},
  };
  state.foreground = 0x20010;
  state.focus = 0x20012;
  return desktop;
}

std::expected<std::unique_ptr<SimDesktop>, std::string> parse_scenario(std::string_view json_text) {
  json document;
  try {
    document = json::parse(json_text);
  } catch (const json::parse_error& error) {
    return std::unexpected(error.what());
  }
  return read_document(document);
}

std::expected<std::unique_ptr<SimDesktop>, std::string> load_scenario_file(
    const std::filesystem::path& path) {
  auto bytes = read_file(path);
  if (!bytes)
    return std::unexpected(one_line("Cannot read the scenario file " + path.string() + ": " + bytes.error()));
  auto desktop = parse_scenario(*bytes);
  if (!desktop) {
    return std::unexpected(
        one_line("Cannot load the scenario file " + path.string() + ": " + desktop.error()));
  }
  return desktop;
}

std::expected<std::unique_ptr<SimDesktop>, std::string> load_scenario_from_environment() {
  const char* path = std::getenv("MIROVALE_REMOTE_SIM_SCENARIO");
  if (path == nullptr || *path == '\0') return default_scenario();
  return load_scenario_file(path);
}

}  // namespace sh::sim
