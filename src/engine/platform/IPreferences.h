#pragma once

#include <string>

// Persisted key-value preferences ("language", "hasSeenRateUsPopup").
class IPreferences {
public:
    virtual ~IPreferences() = default;

    virtual bool HasKey(const std::string& pKey) const = 0;
    virtual std::string GetString(const std::string& pKey, const std::string& pDefault = "") const = 0;
    virtual void SetString(const std::string& pKey, const std::string& pValue) = 0;
    virtual int GetInt(const std::string& pKey, int pDefault = 0) const = 0;
    virtual void SetInt(const std::string& pKey, int pValue) = 0;
    virtual void DeleteKey(const std::string& pKey) = 0;
    // Writes the values out; the backends also save on every change.
    virtual void Save() = 0;
};
