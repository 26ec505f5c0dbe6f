#pragma once

#include <string>

namespace dv {

/// The settings file: an INI text in code page 1251, read the way a Windows INI reader does.
/// There is no cache: every read opens the file, every write rewrites it (through a temporary
/// file that is renamed over it). Sections and keys match without regard to case (ASCII and
/// Cyrillic letters), blanks around a value are dropped, one pair of enclosing quotes (' or ")
/// is removed, the first of duplicate keys wins, a value is cut at 2047 characters. Comments,
/// blank lines and unknown keys survive a rewrite; lines end in CR LF.
/// All texts are code page 1251; the path is a file-system path.
class IniFile
{
public:
    explicit IniFile(std::string path);
    const std::string &path() const { return m_path; }

    /// A missing file or key gives the default.
    std::string readString(const std::string &section, const std::string &key,
                           const std::string &def) const;
    /// Decimal with an optional sign, or "0x"/"0X" hexadecimal; anything else gives the default.
    int readInteger(const std::string &section, const std::string &key, int def) const;
    /// Read as an integer; any value but 0 is true; an unreadable value gives the default.
    bool readBool(const std::string &section, const std::string &key, bool def) const;
    bool keyExists(const std::string &section, const std::string &key) const;
    /// The value stored for the key is longer than readString gives (2047 characters).
    bool valueCut(const std::string &section, const std::string &key) const;

    /// Throws DbError naming the file when it cannot be written, or when the value (or key)
    /// holds a line break, which would break the file, or the value is longer than 2047
    /// characters. A value that begins or ends with a blank, or is enclosed in quotes, is
    /// written inside a pair of quotes of its own, so that every value reads back as written.
    void writeString(const std::string &section, const std::string &key, const std::string &value);
    void writeInteger(const std::string &section, const std::string &key, int value);
    /// Writes "1" or "0".
    void writeBool(const std::string &section, const std::string &key, bool value);

    /// Holds the settings file for one read-advance-write of a counter (NFile, LastID), from
    /// reading the value to writing the next one: another program of ours that takes it waits
    /// until it is released, so no two of them hand out the same number. Throws DbError naming
    /// the file when another one holds it for more than ten seconds. Not re-entrant: take it once.
    class CounterLock
    {
    public:
        explicit CounterLock(const IniFile &file);
        ~CounterLock();
        CounterLock(const CounterLock &) = delete;
        CounterLock &operator=(const CounterLock &) = delete;

    private:
        int m_fd = -1;
    };

private:
    std::string m_path;
};

/// Where the settings file "Dorvesta.ini" lives for a program directory: in it (the normal
/// portable folder), unless that folder is not writable and holds no settings file; then in
/// $XDG_CONFIG_HOME/Dorvesta/ (by default ~/.config/Dorvesta/), created when missing.
std::string settingsFilePath(const std::string &programDir);
/// The settings file a data folder uses: its own "Dorvesta.ini" (any case) when it holds one,
/// since the agent, the year and the counters belong to a year's folder; otherwise the program's
/// (settingsFilePath(programDir)). An empty dataDir is the working directory.
std::string settingsFilePath(const std::string &programDir, const std::string &dataDir);
/// Where a data folder's own settings file is or would be (not created).
std::string folderSettingsPath(const std::string &dataDir);

} // namespace dv
