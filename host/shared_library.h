#pragma once

#include <string>

// One loaded shared library (a VST 2 library, the binary of a VST 3 bundle).
// It stays loaded while the object lives.
class CSharedLibrary {
public:
    // [ui] Loads exactly the named file; throws CHostError with the system's
    // reason when it is no loadable library.
    explicit CSharedLibrary(const std::string& path);
    ~CSharedLibrary();
    CSharedLibrary(const CSharedLibrary&) = delete;
    CSharedLibrary& operator=(const CSharedLibrary&) = delete;

    // [any] The exported symbol, or null.
    void* symbol(const char* name) const;
    const std::string& path() const { return libraryPath; }
    // [any] The system's handle (a VST 3 module's entry wants it on Linux).
    void* nativeHandle() const { return handle; }

private:
    void* handle = nullptr;
    std::string libraryPath;
};
