#pragma once

// Files that belong together (a report and its pictures, an OBJ file with
// its material file and texture, a bundle folder, a situation folder) are
// complete or absent. Each member is written as FileWriter writes a file:
// a member file beside its target, a member folder as a new temporary
// folder beside the target folder, which the caller fills. Nothing takes
// its target's place before every member was written and closed without
// error; then the members take their places in the order they were added,
// so the main file, added last, appears last. When a step fails, every
// temporary file and folder is removed, the members already in place give
// their targets back what they held before (or are removed where there was
// nothing), and the folders the group made are removed: the targets are as
// they were.
//
// The group keeps the reason of the first failure and the target it
// concerns; nothing is printed. A group that was neither committed nor
// discarded is discarded when it goes.

#include "zvlFileWriter.h"

#include <memory>
#include <string>
#include <vector>

namespace zvl {

class FileWriteGroup
{
public:
    FileWriteGroup() = default;
    ~FileWriteGroup();
    FileWriteGroup(const FileWriteGroup&) = delete;
    FileWriteGroup& operator=(const FileWriteGroup&) = delete;

    // A member file: the writer to write it with, owned by the group; null
    // (the group failed and discarded) when its target is refused or its
    // temporary file cannot be made. Write through it and leave its commit
    // to the group's.
    FileWriter* addFile(const std::string& targetPath);
    // A member folder: the path of the new temporary folder to fill (files
    // inside are best made with FileWriter::openNew, each checked), which
    // replaces the target folder as a whole; empty (the group failed) when
    // the target is neither missing, a folder nor a link, or the folder
    // cannot be made. A trailing '/' of the target is dropped.
    //
    // With keepOtherEntries, what the target folder holds and the new one
    // does not (a page of the host's beside an exported database) is kept:
    // on commit, before the new folder takes the target's place, such
    // entries are carried into it, regular files by a second hard link (a
    // copy where the file system has none), folders made again and filled
    // the same way, symbolic links made again; entries of other kinds
    // (fifos, sockets, devices) are not carried. An entry of the new folder
    // wins over one of the same name. A target that is a link is replaced
    // as it is, without carrying what the folder it names holds. The new
    // folder is made with the mode given, less the process's umask.
    std::string addFolder(const std::string& targetFolder, bool keepOtherEntries = false, unsigned int mode = 0777);
    // A member file that was written and closed beside its target by other
    // means: a file that a library edits in place after it was made (an
    // office package the zip kit rewrites at each commit), kept first with
    // FileWriter::commitKeepingTemporary. The group takes it over: it takes
    // its place with the others, or is removed when the group fails (also
    // when the group has failed already). False (the group failed) when the
    // target is refused.
    [[nodiscard]] bool addWrittenFile(const std::string& temporaryPath, const std::string& targetPath);
    // A member file written through a writer the caller opened on its
    // target (FileWriter::open) and filled: closed now and kept beside the
    // target until the group puts it in place, so that a group of many
    // members (a report's pictures) holds no file open. False (the group
    // failed, the file dropped) when the writer failed, also to open, or
    // its close does.
    [[nodiscard]] bool addClosedFile(FileWriter& writer);
    // Makes a folder the members' targets need, with its missing parents
    // (of the mode given, less the process's umask); the ones made are
    // removed again when the group fails.
    [[nodiscard]] bool makeFolders(const std::string& folder, unsigned int mode = 0777);
    // Moves a member file added earlier to the end of the order of placing:
    // a main file that is written while its parts are found (an OBJ file
    // and the textures its groups name) still takes its place after them.
    void placeLast(const FileWriter* member);
    // Records a failure of the caller's own (a member folder's file that
    // could not be written, say): the group is discarded and commit refuses.
    void fail(const std::string& sTarget, const std::string& sReason);

    // Closes every member file, then puts the members in place in order.
    // False with the reason, everything undone as above.
    [[nodiscard]] bool commit();
    void discard();

    // A member whose write failed counts, also before commit.
    bool failed() const { return !errorText().empty(); }
    const std::string& errorText() const;
    // The target the failure concerns.
    const std::string& errorTarget() const;

private:
    struct Member
    {
        bool bFolder = false;
        // A member folder that takes on the other entries of its target.
        bool bKeepOthers = false;
        // None for a folder and for a file written by other means.
        std::unique_ptr<FileWriter> writer;
        std::string target;
        // The closed temporary file, or the temporary folder.
        std::string temporary;
        // What stood at the target before, moved or linked aside.
        std::string backup;
        bool bBackupLinked = false;
        bool bPlaced = false;
    };

    // The first member whose writer failed, or null.
    const Member* failedMember() const;
    bool place(Member& member);
    void takeBack(Member& member);
    void setError(const std::string& sTarget, const std::string& sReason);
    // Records the failure of a member whose write failed as the group's
    // reason, unless the group has one.
    void keepMemberFailure();

    std::vector<Member> m_members;
    // Folders made by makeFolders, in the order they were made.
    std::vector<std::string> m_madeFolders;
    std::string m_sError;
    std::string m_sErrorTarget;
};

} // namespace zvl
