#include "account/UserDataFile.h"

#include <iterator>
#include <unordered_map>

UserDataFile::Built UserDataFile::Build(const UserData& pUser) {
    for (auto& [key, kept] : keptKids) kept.used = false;
    encodedInLastBuild = 0;
    // Everything written, own bytes and kept elements alike, goes into this fingerprint.
    XmlFileWriter whole = XmlFileWriter::Fingerprinting();
    std::unordered_map<const KidData*, std::uint64_t> contents;
    lastFile = XmlFileWriter();
    pUser.WriteFile(lastFile, [&](XmlFileWriter& pWriter, const KidData& pKid, std::string_view pName) {
        auto [known, fresh] = contents.try_emplace(&pKid, 0);
        if (fresh) {
            // By the records' identity; the kept element holds on to its records.
            XmlFileWriter content = XmlFileWriter::IdentityFingerprinting();
            pKid.WriteFile(content, "Kid");
            known->second = content.Fingerprint();
        }
        KeptKid& kept = keptKids[KidKey(&pKid, std::string(pName), pWriter.Depth())];
        if (kept.bytes.empty() || kept.identity != known->second) {
            XmlFileWriter fragment = XmlFileWriter::Fragment(pWriter.Depth());
            pKid.WriteFile(fragment, pName);
            kept.bytes = fragment.TakeBytes();
            kept.identity = known->second;
            kept.records = pKid.state ? std::make_shared<const KidState>(*pKid.state) : nullptr;
            // The file's fingerprint takes the bytes, so that equal files have equal fingerprints.
            XmlFileWriter content = XmlFileWriter::Fingerprinting();
            content.Text("", kept.bytes);
            kept.content = content.Fingerprint();
            ++encodedInLastBuild;
        }
        kept.used = true;
        pWriter.AppendKept(kept.bytes);
        whole.Text(pName, std::to_string(kept.content) + "@" + std::to_string(pWriter.Depth()));
    });
    for (auto entry = keptKids.begin(); entry != keptKids.end();) {
        entry = entry->second.used ? std::next(entry) : keptKids.erase(entry);
    }
    Built built;
    built.pieces = lastFile.Pieces();
    // The writer's own pieces are the even ones; the kept ones are named by their content above.
    for (std::size_t i = 0; i < built.pieces.size(); i += 2) whole.Text("", built.pieces[i]);
    built.fingerprint = whole.Fingerprint();
    return built;
}
