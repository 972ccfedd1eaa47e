/*
 * Builds a day text and a settings text in memory and stores both through ReplaceFileAtomically.
 * The section names of the one and the chosen codes of the other come from LargeChannelCode, so a
 * code read from the settings finds its section in the day file. The texts depend on constants
 * alone, so repeated calls give the same bytes.
 */
#pragma once

// A day file as large as a real one gets: 53 channels with 40 programmes
// each and descriptions of about 300 bytes, plus a settings file choosing
// all 53 channels. Shared by the benchmarks.

#include "data/atomicfile.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace kavalo::bench {

inline constexpr int LargeChannelCount = 53;
inline constexpr int LargeEntriesPerChannel = 40;

inline std::string LargeChannelCode(int channel)
{
    return "kanal" + std::to_string(channel);
}

// Programmes from 06:00 every 30 minutes: 40 entries reach 01:30.
inline std::string LargeDayText()
{
    std::string text = "[info]\r\n0=" + std::to_string(LargeChannelCount) + "\r\n";
    for (int c = 1; c <= LargeChannelCount; ++c)
        text += std::to_string(c) + "=" + LargeChannelCode(c) + "\r\n";
    text += "olemas=1\r\n";
    const std::string filler =
        "Pikk kirjeldus saatest, mis kordub, et kirjeldus oleks umbes kolmesaja baidi pikkune. ";
    for (int c = 1; c <= LargeChannelCount; ++c) {
        text += "[" + LargeChannelCode(c) + "]\r\n0=" + std::to_string(LargeEntriesPerChannel) + "\r\n";
        for (int e = 1; e <= LargeEntriesPerChannel; ++e) {
            // Minutes run past 1440 and wrap only when printed: entry 37 is 360 + 1080 = 1440,
            // shown as 00:00, so clock times fall back within a section.
            const int minutes = 6 * 60 + (e - 1) * 30;
            char time[8];
            std::snprintf(time, sizeof time, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
            std::string description;
            while (description.size() < 300)
                description += filler;
            // Four fillers of 86 bytes make 344, cut here to 300; the filler is plain ASCII, so
            // the cut splits no character.
            description.resize(300);
            text += std::to_string(e) + "=" + time + "|Saade " + std::to_string(c) + "." + std::to_string(e) +
                    " pika pealkirjaga, mis ei mahu reale|" + description + "\r\n";
        }
    }
    return text;
}

inline std::string LargeSettingsText()
{
    std::string text = "[seaded]\r\nlaius=320\r\n[kanalactive]\r\n0=" + std::to_string(LargeChannelCount) + "\r\n";
    for (int c = 1; c <= LargeChannelCount; ++c)
        text += std::to_string(c) + "=" + LargeChannelCode(c) + "\r\n";
    text += "[kanalinimed]\r\n";
    // Only odd channels get a display name, 27 of 53, so lookups for the others take the caller's
    // default.
    for (int c = 1; c <= LargeChannelCount; c += 2)
        text += LargeChannelCode(c) + "=Kanal " + std::to_string(c) + "\r\n";
    return text;
}

inline void WriteLargeFiles(const std::filesystem::path& dayFile, const std::filesystem::path& settingsFile)
{
    std::filesystem::create_directories(dayFile.parent_path());
    ReplaceFileAtomically(dayFile, LargeDayText());
    ReplaceFileAtomically(settingsFile, LargeSettingsText());
}

} // namespace kavalo::bench
