#include "platform/StandardStreams.h"

#include "platform/windows/WinText.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

namespace dv::platform {

void ensureStandardDescriptors()
{
    // A program started without a console (or with a stream closed) has descriptors 0 to 2
    // on no handle at all.
    FILE *const streams[] = {stdin, stdout, stderr};
    for (int fd = 0; fd <= 2; ++fd) {
        const intptr_t h = ::_get_osfhandle(fd);
        if (h != -1 && h != -2 && h != 0)   // a program started with no handle there gets 0
            continue;
        const int opened = ::_open("NUL", (fd == 0 ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
        if (opened < 0)
            std::_Exit(127);
        if (opened != fd) {
            if (::_dup2(opened, fd) < 0)
                std::_Exit(127);
            ::_close(opened);
        }
        // The C library marks the stream of a descriptor it found closed as having none (-2),
        // and freopen cannot change that: it is pointed at the descriptor, now the null device.
        if (::_fileno(streams[fd]) != fd) {
            streams[fd]->_file = fd;
            std::clearerr(streams[fd]);
        }
    }
    // Bytes as they are, as on POSIX: a text mode would turn the submission file's CR LF
    // into CR CR LF and every line of a dump into CR LF.
    for (int fd = 0; fd <= 2; ++fd)
        ::_setmode(fd, _O_BINARY);
}

void printUtf8ToConsole()
{
    static const UINT before = ::GetConsoleOutputCP();   // 0: no console
    if (before == 0 || before == CP_UTF8 || !::SetConsoleOutputCP(CP_UTF8))
        return;
    std::atexit([] { ::SetConsoleOutputCP(before); });
    // The console takes each write as whole letters: written a byte at a time (as the C library
    // writes an unbuffered stream) a letter of two bytes shows as two wrong signs. Streams on
    // the console gather their text, and each is written out whole with a flush or at the end.
    for (FILE *stream : {stdout, stderr}) {
        DWORD mode = 0;
        if (::GetConsoleMode(reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream))), &mode))
            std::setvbuf(stream, nullptr, _IOFBF, 4096);
    }
}

std::vector<std::string> programArguments(int argc, char **argv)
{
    int count = 0;
    wchar_t **wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i)
        args.push_back(win::narrow(wide[i]));
    ::LocalFree(wide);
    return args;
}

} // namespace dv::platform
