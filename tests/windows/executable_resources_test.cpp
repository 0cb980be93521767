// The resources linked into session-helper.exe (built beside this test program): version
// information, the application icon and the manifest.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::filesystem::path helper_executable() {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return std::filesystem::path(path).parent_path() / L"session-helper.exe";
}

struct ModuleFreer {
  void operator()(HMODULE module) const { FreeLibrary(module); }
};
using UniqueModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

UniqueModule load_as_data(const std::filesystem::path& path) {
  return UniqueModule(
      LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
}

std::string_view resource_bytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
  HRSRC resource = FindResourceW(module, name, type);
  if (resource == nullptr) return {};
  const void* data = LockResource(LoadResource(module, resource));
  return {static_cast<const char*>(data), SizeofResource(module, resource)};
}

std::vector<char> version_info(const std::filesystem::path& path) {
  DWORD handle = 0;
  std::vector<char> data(GetFileVersionInfoSizeW(path.c_str(), &handle));
  if (data.empty() || !GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(data.size()), data.data())) {
    return {};
  }
  return data;
}

std::wstring version_string(std::vector<char>& data, const std::wstring& name) {
  void* value = nullptr;
  UINT length = 0;
  const std::wstring key = L"\\StringFileInfo\\040904b0\\" + name;
  if (!VerQueryValueW(data.data(), key.c_str(), &value, &length) || length == 0) return {};
  return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST(ExecutableResourcesTest, VersionIs0_4_298) {
  auto data = version_info(helper_executable());
  ASSERT_FALSE(data.empty()) << GetLastError();
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(4, 0));
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(0, 298));
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(4, 0));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(0, 298));

  const std::pair<std::wstring, std::wstring> strings[] = {
      {L"FileVersion", L"0.4.298"},      {L"ProductVersion", L"0.4.298"}, {L"ProductName", L"Mirovale"},
      {L"FileDescription", L"Mirovale"}, {L"CompanyName", L"mirovale"},
  };
  for (const auto& [name, expected] : strings)
    EXPECT_EQ(version_string(data, name), expected) << name.c_str();
}

// GRPICONDIR followed by its GRPICONDIRENTRY records.
#pragma pack(push, 2)
struct IconGroupEntry {
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bit_count;
  DWORD bytes;
  WORD id;
};
struct IconGroupHeader {
  WORD reserved;
  WORD type;
  WORD count;
};
#pragma pack(pop)

TEST(ExecutableResourcesTest, IconHasSevenSizes) {
  const auto module = load_as_data(helper_executable());
  ASSERT_TRUE(module);
  const auto group = resource_bytes(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(14));
  ASSERT_GE(group.size(), sizeof(IconGroupHeader));
  IconGroupHeader header{};
  std::memcpy(&header, group.data(), sizeof header);
  ASSERT_EQ(group.size(), sizeof header + header.count * sizeof(IconGroupEntry));

  std::set<int> sizes;
  for (WORD i = 0; i < header.count; ++i) {
    IconGroupEntry entry{};
    std::memcpy(&entry, group.data() + sizeof header + i * sizeof entry, sizeof entry);
    sizes.insert(entry.width == 0 ? 256 : entry.width);
    EXPECT_EQ(entry.bit_count, 32);
    EXPECT_FALSE(resource_bytes(module.get(), MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3)).empty());
  }
  EXPECT_EQ(sizes, (std::set<int>{16, 24, 32, 48, 64, 128, 256}));
}

// An activation context made from the executable's manifest, released when it ends: the system's
// own manifest parser reads it, and refuses one that is not well-formed.
class ManifestContext {
 public:
  explicit ManifestContext(const std::filesystem::path& executable) {
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = executable.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    context_ = CreateActCtxW(&request);
  }
  ~ManifestContext() {
    if (context_ != INVALID_HANDLE_VALUE) ReleaseActCtx(context_);
  }
  ManifestContext(const ManifestContext&) = delete;
  ManifestContext& operator=(const ManifestContext&) = delete;

  HANDLE get() const { return context_; }

  // A windowsSettings value; empty when absent.
  std::wstring setting(const wchar_t* schema, const wchar_t* name) const {
    wchar_t value[128] = {};
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context_, schema, name, value, std::size(value), &written)) return {};
    return value;
  }

 private:
  HANDLE context_ = INVALID_HANDLE_VALUE;
};

// ACTIVATION_CONTEXT_COMPATIBILITY_INFORMATION as current Windows SDKs declare it, with the
// MaxVersionTested member that MinGW-w64's declaration lacks; the system fills this layout.
struct CompatibilityElement {
  GUID id;
  ACTCTX_COMPATIBILITY_ELEMENT_TYPE type;
  ULONGLONG max_version_tested;
};
struct CompatibilityInformation {
  DWORD count;
  CompatibilityElement elements[8];
};

TEST(ExecutableResourcesTest, ManifestDeclaresWindows10PerMonitorAwarenessAndRunsAsInvoker) {
  const ManifestContext manifest(helper_executable());
  ASSERT_NE(manifest.get(), INVALID_HANDLE_VALUE) << "the manifest does not parse: " << GetLastError();

  EXPECT_EQ(manifest.setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
            L"PerMonitorV2, PerMonitor");
  EXPECT_EQ(manifest.setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
            L"true/pm");

  ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION run_level{};
  ASSERT_TRUE(QueryActCtxW(0, manifest.get(), nullptr, RunlevelInformationInActivationContext, &run_level,
                           sizeof run_level, nullptr));
  EXPECT_EQ(run_level.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
  EXPECT_EQ(run_level.UiAccess, 0u);

  CompatibilityInformation compatibility{};
  ASSERT_TRUE(QueryActCtxW(0, manifest.get(), nullptr, CompatibilityInformationInActivationContext,
                           &compatibility, sizeof compatibility, nullptr));
  // {8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}: Windows 10 and Windows 11.
  constexpr GUID kWindows10{0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}};
  ASSERT_EQ(compatibility.count, 1u);
  EXPECT_TRUE(IsEqualGUID(compatibility.elements[0].id, kWindows10));
  EXPECT_EQ(compatibility.elements[0].type, ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS);

  const auto module = load_as_data(helper_executable());
  ASSERT_TRUE(module);
  const std::string text(resource_bytes(module.get(), MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)));
  EXPECT_NE(text.find(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"), std::string::npos);
}

}  // namespace
