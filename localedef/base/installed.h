// The one object of a kind that the session in use lends to code below it
// that takes no parameter for it yet (the category compilers reach the
// diagnostics, the input search and the output files this way).
#pragma once

// While an Installed<T> lives, Installed<T>::get() is its object, unless a
// later one is installed on top; when the top one ends, the one below comes
// back. Null when none is. One may end out of order (a test replacing a
// context): it leaves the others as they were.
template <class T>
class Installed {
public:
    explicit Installed(T& obj) : obj_(&obj), below_(top_) { top_ = this; }
    ~Installed() {
        if (top_ == this) {
            top_ = below_;
            return;
        }
        for (Installed* i = top_; i; i = i->below_)
            if (i->below_ == this) {
                i->below_ = below_;
                return;
            }
    }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

    static T* get() { return top_ ? top_->obj_ : nullptr; }

private:
    T* obj_;
    Installed* below_;
    static inline Installed* top_ = nullptr;
};
