// The name of a source file as tokens carry it: one shared copy of each name,
// so that a token holds a pointer instead of a copy of the path.
#pragma once

#include <cstring>
#include <ostream>
#include <string>

class source_name {
public:
    source_name() : text(&empty_name()) {}
    source_name(const std::string& name) : text(intern(name)) {}
    source_name(const char* name) : text(intern(name)) {}
    source_name& operator=(const std::string& name) {
        text = intern(name);
        return *this;
    }
    source_name& operator=(const char* name) {
        text = intern(name);
        return *this;
    }

    operator const std::string&() const { return *text; }
    const std::string& str() const { return *text; }
    const char* c_str() const { return text->c_str(); }
    bool empty() const { return text->empty(); }
    std::size_t size() const { return text->size(); }

    friend bool operator==(const source_name& a, const source_name& b) { return a.text == b.text; }
    friend bool operator==(const source_name& a, const std::string& b) { return *a.text == b; }
    friend bool operator==(const std::string& a, const source_name& b) { return a == *b.text; }
    friend bool operator==(const source_name& a, const char* b) { return *a.text == b; }
    friend bool operator!=(const source_name& a, const source_name& b) { return !(a == b); }
    friend bool operator!=(const source_name& a, const std::string& b) { return !(a == b); }
    friend bool operator!=(const source_name& a, const char* b) { return !(a == b); }
    friend std::string operator+(const source_name& a, const std::string& b) { return *a.text + b; }
    friend std::string operator+(const std::string& a, const source_name& b) { return a + *b.text; }
    friend std::ostream& operator<<(std::ostream& os, const source_name& n) { return os << *n.text; }

private:
    // The shared copy of `name`; copies live as long as the program.
    static const std::string* intern(const std::string& name);
    static const std::string& empty_name();

    const std::string* text;
};
