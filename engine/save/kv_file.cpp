/*
 * Holds one save file in memory as a map from keys to type-tagged JSON values. The constructor and
 * Peek share ParseValues, but the constructor moves an unreadable file aside while Peek only
 * reports why. Both first flush the runtime's save writer, so they see the writes already handed
 * to it. Changes stay in the map until WriteAll or WriteAllAsync serializes all of it, through the
 * SaveWriter when a runtime exists and straight to disk otherwise.
 */
#include "engine/save/kv_file.h"

#include <fmt/format.h>

#include "engine/core/files.h"
#include "engine/core/json_depth.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/save/save_writer.h"
#include "engine/time/wall_clock.h"

namespace engine {

namespace {
constexpr int kFormat = 1;

std::string NowStamp() {
    LocalDateTime t = Runtime::Exists() ? Runtime::Current().wallClock().Now() : SystemWallClock().Now();
    // Zero padding makes the stamps sort by time, and without colons they are valid in Windows
    // file names.
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", t.year, t.month, t.day, t.hour, t.minute, t.second);
}
}  // namespace

void KvFile::FlushPendingWrites() {
    // A write still on its way must land before the file is read.
    if (Runtime::Exists()) {
        if (auto* writer = Runtime::Current().FindService<SaveWriter>()) writer->Flush();
    }
}

KvFile::KvFile(std::filesystem::path file) : file_(std::move(file)) {
    // Must come before the sweep below, which could otherwise delete the temporary file of a write
    // still running.
    FlushPendingWrites();
    std::error_code ec;
    // Temporary files of a write that was cut short are no save; drop them.
    const std::string stale = file_.filename().string() + ".tmp-";
    // A bare file name has an empty parent path, so the current folder is scanned. With ec a
    // missing folder gives an empty loop instead of an exception.
    for (const auto& e :
         std::filesystem::directory_iterator(file_.parent_path().empty() ? "." : file_.parent_path(), ec)) {
        // rfind from position 0 tests for a prefix: for "a.json" it removes "a.json.tmp-1" and
        // leaves "b.json.tmp-1" alone.
        if (e.path().filename().string().rfind(stale, 0) == 0) std::filesystem::remove(e.path(), ec);
    }
    // An absent file is a normal first start, so nothing is logged.
    if (!std::filesystem::exists(file_, ec)) return;
    auto text = ReadTextFile(file_);
    if (!text) {
        Debug::LogError(
            fmt::format("Save file {} cannot be opened; starting from the defaults", file_.string()));
        return;
    }
    Parse(*text);
}

std::optional<KvFile> KvFile::Peek(const std::filesystem::path& file, std::string* error) {
    FlushPendingWrites();
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::optional<KvFile>();
    };
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return fail("it does not exist");
    auto text = ReadTextFile(file);
    if (!text) return fail("it cannot be opened");
    // Built empty and filled by hand, because the loading constructor deletes temporary files and
    // may move the file.
    std::optional<KvFile> out(std::in_place);
    out->file_ = file;
    std::string reason = out->ParseValues(*text);
    if (!reason.empty()) return fail(std::move(reason));
    if (error) error->clear();
    return out;
}

std::string KvFile::ParseValues(const std::string& text) {
    std::string reason;
    nlohmann::json j = ParseJsonWithin(text, kMaxDepth, &reason);  // discarded: the reason says why
    if (!j.is_discarded()) {
        if (!j.is_object() || !j.contains("values") || !j["values"].is_object()) {
            reason = "it has no \"values\" object";
        } else {
            for (auto it = j["values"].begin(); it != j["values"].end(); ++it) {
                const auto& e = it.value();
                // The contains tests must come first: on a const object, operator[] with a missing
                // key is undefined behaviour.
                if (!e.is_object() || !e.contains("type") || !e["type"].is_string() || !e.contains("value")) {
                    reason = "entry \"" + it.key() + "\" has no type and value";
                    break;
                }
                values_[it.key()] = Entry{e["type"].get<std::string>(), e["value"]};
            }
        }
    }
    // All or nothing: entries read before a bad one are dropped too, so the cache never holds part
    // of a file.
    if (!reason.empty()) values_.clear();
    return reason;
}

void KvFile::Parse(const std::string& text) {
    const std::string reason = ParseValues(text);
    if (reason.empty()) return;
    // Keep the unreadable file for a person to look at; never write over it.
    auto aside = file_;
    aside += ".corrupt-" + NowStamp();
    std::error_code ec;
    std::filesystem::rename(file_, aside, ec);
    // Stays empty when the rename fails; the log then says "nowhere" with the system's reason.
    if (!ec) movedAside_ = aside;
    Debug::LogError(
        fmt::format("Save file {} cannot be read ({}); it was moved to {} and the game starts from the "
                    "defaults",
                    file_.string(), reason, ec ? std::string("nowhere: ") + ec.message() : aside.string()));
}

bool KvFile::Store(std::string_view key, std::string type, nlohmann::json value) {
    // The file holds the value three levels down; past the limit the file could not be read back.
    if (JsonDepth(value, kMaxDepth) > kMaxDepth - 3) {
        ReportUnstored(key, "it is nested deeper than the save file allows");
        return false;
    }
    values_[std::string(key)] = Entry{std::move(type), std::move(value)};
    return true;
}

void KvFile::ReportUnstored(std::string_view key, const std::string& reason) const {
    Debug::LogError(
        fmt::format("Save value \"{}\" is not stored ({}); the key keeps what it held", key, reason));
}

void KvFile::ReportMismatch(std::string_view key, const std::string& stored,
                            const std::string& wanted) const {
    // One report per key for the life of this object, even if the key later mismatches in another
    // way. The set is mutable because the const Load gets here.
    if (reported_.count(key)) return;
    reported_.insert(std::string(key));
    Debug::LogError(fmt::format("Save value \"{}\" is stored as {} but read as {}; the default is used", key,
                                stored, wanted));
}

std::vector<std::string> KvFile::Keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [k, v] : values_)
        out.push_back(k);
    return out;
}

std::string KvFile::Serialize() const {
    nlohmann::json values = nlohmann::json::object();
    // Each inner pair starts with a string, so the JSON library builds an object from the braces,
    // not an array.
    for (const auto& [k, e] : values_)
        values[k] = {{"type", e.type}, {"value", e.value}};
    nlohmann::json j{{"format", kFormat}, {"values", std::move(values)}};
    return j.dump(1);
}

bool KvFile::WriteAll() const {
    if (Runtime::Exists()) return Runtime::Current().Service<SaveWriter>().WriteAndWait(file_, Serialize());
    std::string error;
    if (WriteFileAtomic(file_, Serialize(), &error)) return true;
    Debug::LogError("Save file not written: " + error);
    return false;
}

void KvFile::WriteAllAsync() const {
    if (Runtime::Exists()) {
        // Runs on the writer's thread: a save every few seconds into a folder that refuses it says so once.
        auto report = [failing = failing_](const std::string& failure) {
            if (failure.empty()) {
                // A success re-arms the log: fail, fail, success, fail logs the first and the last
                // failure, since exchange returns the previous state.
                failing->store(false);
            } else if (!failing->exchange(true)) {
                Debug::LogError("Save file not written: " + failure);
            }
        };
        // The text is made here, on the calling thread, so the writer never touches values_ and
        // later changes do not reach this write.
        Runtime::Current().Service<SaveWriter>().WriteAsync(file_, Serialize(), std::move(report));
    } else {
        // Without a runtime this call waits for the disk; the result can be dropped because
        // WriteAll logs a failure itself.
        WriteAll();
    }
}

bool KvFile::DeleteFile(const std::filesystem::path& file) {
    std::error_code ec;
    // False means either that there was no file or that it could not be removed.
    return std::filesystem::remove(file, ec);
}

}  // namespace engine
