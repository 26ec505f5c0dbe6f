#include "data/DbfHeader.h"

#include "data/DbError.h"
#include "data/DbfLayout.h"
#include "data/SystemError.h"

#include <cerrno>

#include <cstdio>

namespace dv::dbf {

namespace {

bool ours(uint8_t v)
{
    return v == 0x03 || v == 0x83 || v == 0x8B || v == 0x7B;
}

/// Versions of other programs' formats, refused by name and never turned into ours by a repair.
bool otherFormat(uint8_t v)
{
    return v == 0x30 || v == 0x31 || v == 0x32 || v == 0xF5 || v == 0x04 || v == 0x05 || v == 0x02;
}

uint16_t le16(const unsigned char *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

} // namespace

HeaderStart readHeaderStart(int fd, uint64_t size, const std::string &path, UnknownVersion unknown)
{
    const std::string notDbf = "Файл " + path + " не является таблицей dBASE";
    if (size < kFixedHeader)
        throw DbError(notDbf);
    unsigned char b[kFixedHeader];
    if (!readAll(fd, 0, b, sizeof b))
        throw DbError("Не удалось прочитать таблицу " + path + ": " + systemErrorText(errno));
    HeaderStart h;
    h.version = b[0];
    h.ourVersion = ours(h.version);
    if (!h.ourVersion) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%02X", h.version);
        if (otherFormat(h.version))
            throw DbError("Таблица " + path + " записана в неподдерживаемом формате (версия " + hex
                          + "); нужна таблица dBASE III/IV");
        if (unknown == UnknownVersion::NotATable)
            throw DbError(notDbf);
    }
    if (b[15] != 0)
        throw DbError("Таблица " + path + " зашифрована; такие таблицы не поддерживаются");
    h.count = uint32_t(b[4]) | (uint32_t(b[5]) << 8) | (uint32_t(b[6]) << 16) | (uint32_t(b[7]) << 24);
    h.headerLen = le16(b + 8);
    h.recLen = le16(b + 10);
    h.ldid = b[29];
    return h;
}

} // namespace dv::dbf
