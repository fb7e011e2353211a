#pragma once

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "account/XmlFileWriter.h"
#include "account/XmlForm.h"
#include "engine/Log.h"

// The serializer behind the record files. A record type T has
// a static XmlRoot name, WriteXml(root) and a static ReadXml(root) that throws
// XmlFormError on a bad value (UserData, KidState, and the request stores'
// TaskList).
//
// Saving never loses the previous file (unlike a "delete, then
// move", which leaves no file at all when the app dies between the two steps):
// the bytes go to "<path>.tmp", which is flushed to the disk and renamed over
// the file in one step, and the folder is flushed so that the rename itself
// lasts. On any failure the old file stays as it was and the ".tmp" is removed.
// A ".tmp" left by a crash is never read: only the file itself is.
class FileManager {
public:
    enum class ReadStatus { Ok, Missing, Unreadable, Damaged };

    template <class T>
    static bool SerializeData(const T& pRecord, const std::filesystem::path& pPath) {
        if constexpr (requires(XmlFileWriter& pWriter) { pRecord.WriteFile(pWriter); }) {
            XmlFileWriter writer;
            pRecord.WriteFile(writer);
            return WriteFileSafely(pPath, writer.Pieces());
        } else {
            return WriteFileSafely(pPath, FileBytes(pRecord));
        }
    }

    // What SerializeData writes; straight through the file writer for a record that writes itself there.
    template <class T>
    static std::string FileBytes(const T& pRecord) {
        if constexpr (requires(XmlFileWriter& pWriter) { pRecord.WriteFile(pWriter); }) {
            XmlFileWriter writer;
            pRecord.WriteFile(writer);
            return writer.TakeBytes();
        } else {
            return XmlForm::ToFileBytes(ToDocument(pRecord));
        }
    }

    // None when the file is missing or cannot be read or parsed; pStatus says
    // which. A value that does not read takes its default (logged): only a file
    // that is not well-formed, not in a valid encoding or not of this record
    // counts as damaged. pBytes, when given, receives what was read.
    template <class T>
    static std::shared_ptr<T> DeserializeData(const std::filesystem::path& pPath, ReadStatus* pStatus = nullptr,
                                              std::string* pBytes = nullptr) {
        ReadStatus status = ReadStatus::Ok;
        std::shared_ptr<T> record;
        pugi::xml_document document;
        bool parsed = false;
        if (pBytes) {
            if (auto bytes = ReadFile(pPath, status)) {
                parsed = XmlForm::Parse(document, *bytes);
                *pBytes = std::move(*bytes);
            }
        } else {
            parsed = ParseFile(pPath, document, status);
        }
        if (parsed) {
            const LenientReading lenient;
            record = FromDocument<T>(document);
        }
        if (status == ReadStatus::Ok && !record) status = ReadStatus::Damaged;
        if (pStatus) *pStatus = status;
        return record;
    }

    // The whole file's bytes; none when it is missing or cannot be read (pStatus says which).
    static std::optional<std::string> ReadFile(const std::filesystem::path& pPath, ReadStatus& pStatus);

    // The same form as a text (UTF-8, declaration "utf-16" as the server expects).
    template <class T>
    static std::optional<std::string> SerializeDataToString(const T& pRecord) {
        return XmlForm::ToText(ToDocument(pRecord));
    }

    template <class T>
    static std::shared_ptr<T> DeserializeDataFromString(std::string_view pText) {
        pugi::xml_document document;
        if (!XmlForm::Parse(document, pText, true)) return nullptr;
        return FromDocument<T>(document);
    }

    static bool FileExists(const std::filesystem::path& pPath);

    // The safe write described above; false (and logged) on failure.
    static bool WriteFileSafely(const std::filesystem::path& pPath, std::string_view pBytes);
    // The same with the bytes in pieces, written one after the other.
    static bool WriteFileSafely(const std::filesystem::path& pPath, const std::vector<std::string_view>& pPieces);

    // Moves a file that cannot be read out of the way, under its name with
    // ".damaged-<UTC time stamp>" before the extension, so that the next save
    // does not overwrite what a parent or a developer could still recover.
    // Returns the new path, or none when the move failed.
    static std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& pPath);
    // The first free name of that form.
    static std::filesystem::path AsideName(const std::filesystem::path& pPath);

private:
    template <class T>
    static pugi::xml_document ToDocument(const T& pRecord) {
        pugi::xml_document document;
        pRecord.WriteXml(XmlForm::BeginDocument(document, T::XmlRoot));
        return document;
    }

    template <class T>
    static std::shared_ptr<T> FromDocument(const pugi::xml_document& pDocument) {
        const pugi::xml_node root = XmlForm::Root(pDocument, T::XmlRoot);
        if (!root) return nullptr;
        try {
            return T::ReadXml(root);
        } catch (const std::exception& error) {
            Log::Warning(std::string("FileManager: unreadable ") + T::XmlRoot + ": " + error.what());
            return nullptr;
        }
    }

    // Reads and parses the file in one buffer that the document takes over; false
    // with pStatus Ok when it was read but is not well-formed or not validly encoded.
    static bool ParseFile(const std::filesystem::path& pPath, pugi::xml_document& pDocument, ReadStatus& pStatus);
};
