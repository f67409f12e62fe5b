// The console's connection to the real process: standard input and output,
// the terminal's clear sequence and the system's local calendar.
#pragma once

#include <chrono>
#include <string>

#include "console/console.h"

namespace agecalc {

// Reads from a file descriptor, retrying when a signal interrupts the read.
// A read error counts as end of input.
class FileSource final : public ByteSource {
public:
    explicit FileSource(int fd) : fd_(fd) {}
    std::size_t read_some(char* into, std::size_t capacity) override;

private:
    int fd_;
};

// Writes to a file descriptor, finishing partial writes. Output that cannot
// be written (the descriptor is closed, say) is dropped.
class FileSink final : public ByteSink {
public:
    explicit FileSink(int fd) : fd_(fd) {}
    void write_all(std::string_view bytes) override;

private:
    int fd_;
};

// The sequence that clears the screen of the terminal on `fd`: ESC[H ESC[2J
// when `fd` is a terminal and TERM is set and not "dumb"; otherwise empty,
// so that piped output holds no escape codes.
std::string clear_sequence_for(int fd);

// Today's date in the local time zone, from the operating system's clock.
std::chrono::year_month_day local_today();

}  // namespace agecalc
