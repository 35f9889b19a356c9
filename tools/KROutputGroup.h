#pragma once

// The files one run of a tool writes into an output folder (krfexport's
// archives, OBJ, MTL, texture and compact geometry file; krfreport's three
// reports and the pictures of the HTML page) are one group: all of them or
// none. The library writers that make them each write their own files by
// the kit's write rule, so the tool has them write into a scratch folder
// of its own inside the output folder (the same file system, so a file can
// be renamed into place), and puts the files in place only when the whole
// run succeeded, through the kit's file group (zvlFileWriteGroup.h): each
// takes its target's place in turn, the main files last, and a failure on
// the way gives every target back what it held. A run that fails, at any
// step, leaves the output folder as it was: the scratch folder goes with
// everything in it. A run stopped by a signal leaves it as it was too
// (KRStopCleanup.h): the scratch folder is recorded from the moment it
// exists and goes with the run, and the outputs are put in place while a
// stop waits, so that they are all in place or none.
//
// A run's outputs never take the place of its inputs: a target that is one
// of them (by another name or through a link too) fails the commit with
// "it is the input file IN" before anything moves.

#include "KRStopCleanup.h"
#include "KRToolMessages.h"

#include "zvlFileWriteGroup.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krtool {

class OutputGroup
{
public:
    OutputGroup() = default;
    ~OutputGroup() { RemoveScratch(); }
    OutputGroup(const OutputGroup&) = delete;
    OutputGroup& operator=(const OutputGroup&) = delete;

    // Makes the scratch folder ".TOOL-XXXXXX" in the output folder, for
    // outputs that may not replace the files of asInputs; false with the
    // system's reason.
    [[nodiscard]] bool Begin(const char* pszTool, const std::string& sOutDir, const std::vector<std::string>& asInputs,
                             std::string* psWhy)
    {
        m_sOutDir = sOutDir;
        m_asInputs = asInputs;
        m_sScratch = StopCleanup::MakeFolder(sOutDir + "/." + pszTool + "-XXXXXX");
        if (m_sScratch.empty())
        {
            *psWhy = zvl::FileWriter::systemText(errno);
            return false;
        }
        return true;
    }

    // Where a writer writes the output of that name until the commit.
    std::string Scratch(const std::string& sName) const { return m_sScratch + "/" + sName; }
    // Where it is once committed.
    std::string Target(const std::string& sName) const { return m_sOutDir + "/" + sName; }

    // A writer's message with the scratch folder's files named as they
    // would have been called in the output folder.
    std::string AsTargets(std::string sText) const
    {
        const std::string sFrom = m_sScratch + "/";
        const std::string sTo = m_sOutDir + "/";
        for (size_t uAt = m_sScratch.empty() ? std::string::npos : sText.find(sFrom); uAt != std::string::npos;
             uAt = sText.find(sFrom, uAt + sTo.size()))
            sText.replace(uAt, sFrom.size(), sTo);
        return sText;
    }

    // The names of the files written so far, sorted.
    std::vector<std::string> Written() const
    {
        std::vector<std::string> names;
        DIR* pDir = m_sScratch.empty() ? nullptr : opendir(m_sScratch.c_str());
        for (const dirent* pEntry = pDir ? readdir(pDir) : nullptr; pEntry; pEntry = readdir(pDir))
        {
            struct stat info;
            if (lstat(Scratch(pEntry->d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
                names.push_back(pEntry->d_name);
        }
        if (pDir)
            closedir(pDir);
        std::sort(names.begin(), names.end());
        return names;
    }

    // Puts every file written in its place in the output folder, those of
    // asLast last and in that order, the others first; false with the
    // target and the reason, every target as it was.
    [[nodiscard]] bool Commit(const std::vector<std::string>& asLast, std::string* psTarget, std::string* psWhy)
    {
        const std::vector<std::string> written = Written();
        std::vector<std::string> names;
        for (const std::string& sName : written)
            if (std::find(asLast.begin(), asLast.end(), sName) == asLast.end())
                names.push_back(sName);
        for (const std::string& sName : asLast)
            if (std::find(written.begin(), written.end(), sName) != written.end())
                names.push_back(sName);
        for (const std::string& sName : names)
        {
            const std::string sInput = InputAsOutput(Target(sName), m_asInputs);
            if (!sInput.empty())
            {
                *psTarget = Target(sName);
                *psWhy = sInput;
                RemoveScratch();
                return false;
            }
        }
        StopsWait wait;
        zvl::FileWriteGroup group;
        bool bOk = true;
        for (const std::string& sName : names)
            bOk = bOk && group.addWrittenFile(Scratch(sName), Target(sName));
        bOk = bOk && group.commit();
        if (!bOk)
        {
            *psTarget = group.errorTarget();
            *psWhy = group.errorText();
        }
        RemoveScratch();
        return bOk;
    }

private:
    static int RemoveEntry(const char* pszPath, const struct stat*, int, struct FTW*)
    {
        static_cast<void>(::remove(pszPath));
        return 0;
    }

    void RemoveScratch()
    {
        if (!m_sScratch.empty())
        {
            static_cast<void>(nftw(m_sScratch.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS));
            StopCleanup::Forget(m_sScratch);
        }
        m_sScratch.clear();
    }

    std::string m_sOutDir;
    std::vector<std::string> m_asInputs;
    std::string m_sScratch;
};

} // namespace krtool
