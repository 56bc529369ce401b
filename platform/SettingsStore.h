#pragma once
#include <map>
#include <memory>
#include <string>

namespace solitaire {

// The key-value settings store: typed integer and text values under text keys.
// The file-backed store lives in platform/settings; MemorySettingsStore serves tests and tools.
class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    virtual void Flush() = 0;
};

class MemorySettingsStore : public ISettingsStore {
public:
    bool HasKey(const std::string& key) const override;
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    void SetInt(const std::string& key, int value) override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    void SetString(const std::string& key, const std::string& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void Flush() override {}

private:
    std::map<std::string, int> ints_;
    std::map<std::string, std::string> strings_;
};

// The process-wide store. Until the application installs the file-backed one, a
// MemorySettingsStore stands in, so that logic and tests run without a data folder.
namespace Settings {
ISettingsStore& Instance();
// The same store, for what is kept per store (a weak reference tells when it was replaced).
std::shared_ptr<ISettingsStore> Shared();
void Install(std::shared_ptr<ISettingsStore> store);
}

}  // namespace solitaire
