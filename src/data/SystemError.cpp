#include "data/SystemError.h"

#include "platform/Errors.h"

#include "data/RegularFile.h"

#include <cerrno>
#include <cstring>

namespace dv {

std::string systemErrorText(int code)
{
    switch (code) {
    case ENOSPC: return "нет места на диске";
    case EDQUOT: return "превышена дисковая квота";
    case EIO: return "сбой ввода-вывода устройства";
    case EROFS: return "диск защищён от записи";
    case EACCES:
    case EPERM: return "нет доступа";
    case ENOENT: return "папка или файл не найдены";
    case ENOTDIR: return "путь не является папкой";
    case EISDIR: return "на месте файла находится папка";
    case ENAMETOOLONG: return "слишком длинное имя";
    case EFBIG: return "файл слишком велик";
    case EEXIST: return "файл уже существует";
    case EBUSY:
    case ETXTBSY: return "файл занят";
    case EMFILE:
    case ENFILE: return "открыто слишком много файлов";
    case ENOMEM: return "недостаточно памяти";
    case ELOOP: return "слишком много символических ссылок в пути";
    case ENXIO:
    case ENODEV: return "устройство недоступно";
    case EWOULDBLOCK: return "файл заблокирован другой программой";
    case EINTR: return "операция прервана";
    case EINVAL: return "недопустимая операция";
    case kNotRegularFile: return "на месте файла находится папка, канал или устройство";
    default: return "системная ошибка " + std::to_string(code);
    }
}

std::string systemErrorTextFor(const std::string &systemText)
{
    // Qt words a few errors in English whatever the locale, the others as the C library does.
    static const struct
    {
        int code;
        const char *text;
    } qtWords[] = {{EACCES, "Permission denied"},
                   {EMFILE, "Too many open files"},
                   {ENOENT, "No such file or directory"},
                   {ENOSPC, "No space left on device"}};
    for (const auto &w : qtWords)
        if (systemText == w.text)
            return systemErrorText(w.code);
    for (int code : {ENOSPC, EDQUOT, EIO, EROFS, EACCES, EPERM, ENOENT, ENOTDIR, EISDIR, ENAMETOOLONG, EFBIG,
                     EEXIST, EBUSY, ETXTBSY, EMFILE, ENFILE, ENOMEM, ELOOP, ENXIO, ENODEV, EWOULDBLOCK, EINTR,
                     EINVAL})
        if (systemText == std::strerror(code))
            return systemErrorText(code);
    return systemText;
}

} // namespace dv
