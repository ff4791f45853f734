#pragma once

// A language table as the build compiled it in from assets/lang/<code>.json.
struct EmbeddedLanguage {
    const char* code; // the file's name: "zh", "en"
    const char* file; // for messages
    const char* text; // the whole file, zero-terminated
};

extern const EmbeddedLanguage kEmbeddedLanguages[];
extern const int kEmbeddedLanguageCount;
