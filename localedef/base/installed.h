// The one object of a kind that the session in use lends to code below it
// that takes no parameter for it yet (the category compilers reach the
// diagnostics, the input search and the output files this way).
#pragma once

// While an Installed<T> lives, Installed<T>::get() is its object; the one
// installed before it comes back when it ends. Null when none is.
template <class T>
class Installed {
public:
    explicit Installed(T& obj) : prev_(current_) { current_ = &obj; }
    ~Installed() { current_ = prev_; }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

    static T* get() { return current_; }

private:
    T* prev_;
    static inline T* current_ = nullptr;
};
