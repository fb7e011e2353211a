/*
 * Parses the command line, then exits with 2 on a parse error, 0 after printing the help, or with
 * the app's result.
 */
#include <iostream>

#include "app/AppOptions.h"
#include "app/TessaryApp.h"

int main(int pCount, char** pArguments) {
    AppOptions options;
    std::string error;
    if (!AppOptions::Parse(pCount, pArguments, options, error)) {
        std::cerr << "tessary: " << error << '\n' << AppOptions::Usage();
        return 2;
    }
    if (options.help) {
        std::cout << AppOptions::Usage();
        return 0;
    }
    return TessaryApp(options).Run();
}
