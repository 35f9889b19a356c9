#pragma once

// Paths that name no regular file, for the readers' refusals: a fifo (an
// open for reading blocks on it until something writes) and a character
// device (/dev/zero feeds a reader without end), each under a name the
// reader takes (an extension, a file name a folder must hold). The device
// is a link to /dev/zero, which a reader follows; /dev/zero itself serves
// readers that take any name. A reader that blocks on one hangs its test,
// which its short CTest timeout then fails.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace qlntest {

struct NotAFile
{
    const char* kind;
    // The path as the reader is given it.
    std::string path;
    // The sentence of the refusal, naming the path.
    std::string problem;
};

inline std::string notAFileProblem(const std::string& path, const char* kind)
{
    return "'" + path + "' is " + kind + ", not a regular file";
}

// FOLDER/fifo/NAME, a fifo, and FOLDER/device/NAME, a link to /dev/zero;
// the folders are made. With the device itself, /dev/zero as a third.
inline std::vector<NotAFile> makeNotAFiles(const std::string& folder, const std::string& name,
                                           bool withTheDeviceItself = false)
{
    std::vector<NotAFile> made;
    const std::string fifo = folder + "/fifo/" + name;
    const std::string device = folder + "/device/" + name;
    if (::mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return made;
    ::mkdir((folder + "/fifo").c_str(), 0777);
    ::mkdir((folder + "/device").c_str(), 0777);
    ::unlink(fifo.c_str());
    ::unlink(device.c_str());
    if (::mkfifo(fifo.c_str(), 0666) != 0 || ::symlink("/dev/zero", device.c_str()) != 0) return made;
    made.push_back({"fifo", fifo, notAFileProblem(fifo, "a fifo")});
    made.push_back({"character device", device, notAFileProblem(device, "a character device")});
    if (withTheDeviceItself)
        made.push_back({"the device itself", "/dev/zero", notAFileProblem("/dev/zero", "a character device")});
    return made;
}

} // namespace qlntest
