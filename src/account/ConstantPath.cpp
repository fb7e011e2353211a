/*
 * Joins the path as plain text, because operator/ would take a name starting with a slash as a new
 * root.
 */
#include "account/ConstantPath.h"

#include "engine/platform/PlatformServices.h"

std::filesystem::path ConstantPath::InDataFolder(std::string_view pName) {
    return std::filesystem::path(PlatformServices::Current().files->PersistentDataPath().string() + std::string(pName));
}
