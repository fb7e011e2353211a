#pragma once

#include <string>

// A sheet of paper in PostScript points (1/72 inch), portrait.
class PaperSize {
public:
    std::string name;
    double width = 0.0;
    double height = 0.0;

    static PaperSize A4();
    static PaperSize Letter();
    // Letter in the countries that print on it (the Americas' Letter
    // countries and the Philippines), A4 everywhere else. pLocale is a POSIX or
    // browser locale name: "en_US.UTF-8", "fr-CA", "es_MX"; without a country, A4.
    static PaperSize ForLocale(const std::string& pLocale);
    // The country part of a locale name, upper case ("US" for "en_US.UTF-8"), or empty.
    static std::string CountryOf(const std::string& pLocale);

    // Points per millimetre.
    static constexpr double kPointsPerMillimetre = 72.0 / 25.4;
};
