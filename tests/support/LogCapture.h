#pragma once
#include <string>
#include <vector>

#include "platform/Log.h"

namespace solitaire {

// Collects the logger's lines for the duration of a test.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        Logger::SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { Logger::SetSink(nullptr); }
    bool Contains(const std::string& text) const { return Count(text) > 0; }
    size_t Count(const std::string& text) const {
        size_t n = 0;
        for (auto& l : lines) n += l.find(text) != std::string::npos;
        return n;
    }
};

}  // namespace solitaire
