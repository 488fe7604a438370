// One shared copy of each source file name.
#include "localedef/scanner/source_name.h"

#include <mutex>
#include <unordered_set>

namespace {

struct name_pool_t {
    std::mutex lock;
    std::unordered_set<std::string> names;  // nodes: a name never moves
};

name_pool_t& pool() {
    // Never destroyed: tokens may outlive every other static object.
    static name_pool_t* p = new name_pool_t;
    return *p;
}

}  // namespace

const std::string& source_name::empty_name() {
    static const std::string* empty = new std::string;
    return *empty;
}

const std::string* source_name::intern(const std::string& name) {
    if (name.empty()) return &empty_name();
    name_pool_t& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    return &*p.names.insert(name).first;
}
