#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace kandrel::fatal::test_support {

// Sends standard error (the descriptor itself, as the fatal-error writer uses it) to a temporary
// file while it lives; text() gives what was written so far.
class StderrCapture {
  public:
    StderrCapture() : file_(std::tmpfile()), saved_(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        if (file_ != nullptr && saved_ >= 0) {
            ::dup2(::fileno(file_), STDERR_FILENO);
        }
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;
    ~StderrCapture() {
        restore();
        if (file_ != nullptr) {
            std::fclose(file_);
        }
    }

    // Ends the capture and returns everything written meanwhile.
    std::string text() {
        restore();
        std::string out;
        if (file_ == nullptr) {
            return out;
        }
        std::rewind(file_);
        char buffer[4096];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file_)) > 0) {
            out.append(buffer, got);
        }
        return out;
    }

  private:
    void restore() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    std::FILE* file_;
    int saved_;
};

}  // namespace kandrel::fatal::test_support
