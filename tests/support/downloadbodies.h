#pragma once

// Bodies that a network hands over in place of a day's schedule.

#include <cstddef>
#include <random>
#include <string>

namespace kavalo::testing {

// A day text packed with gzip, as a server sends it to a client that did not
// say which codings it takes.
inline std::string GzippedDayText()
{
    // gzip of "[info]\n0=1\n1=etv\nolemas=1\n[etv]\n0=1\n1=06:00|Terevisioon|\n"
    static const char bytes[] =
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x8b\xce\xcc\x4b\xcb\x8f\xe5\x32\xb0\x35\xe4\x32\xb4\x4d"
        "\x2d\x29\xe3\xca\xcf\x49\xcd\x4d\x2c\x06\x72\xa3\x81\x3c\x98\x84\x81\x99\x95\x81\x41\x4d\x48\x6a"
        "\x51\x6a\x59\x66\x71\x66\x7e\x7e\x5e\x0d\x17\x00\x3a\x75\xed\xb7\x39\x00\x00\x00";
    return std::string(bytes, sizeof bytes - 1);
}

// Noise, the same in every run.
inline std::string RandomBytes(std::size_t size)
{
    std::mt19937 generator(20040306);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(byte(generator));
    return bytes;
}

// What a hotel's or a train's network answers before one has logged in.
inline std::string LoginPage()
{
    return "<!DOCTYPE html>\n<html lang=\"et\">\n<head><meta charset=\"utf-8\"><title>WiFi</title></head>\n"
           "<body>\n<form method=\"post\" action=\"/login\">\n<input name=\"user\"> <input name=\"pass\" "
           "type=\"password\">\n<button>Logi sisse</button>\n</form>\n</body>\n</html>\n";
}

} // namespace kavalo::testing
