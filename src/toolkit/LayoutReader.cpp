#include "toolkit/LayoutReader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "toolkit/Component.h"
#include "toolkit/Graphics.h"
#include "toolkit/Menus.h"
#include "toolkit/StdCtrls.h"
#include "toolkit/Timer.h"

namespace {

// The classes a layout may create; null for any other.
TComponent* CreateComponent(std::string_view className, TComponent* owner) {
    if (className == "TImage") return new TImage(owner);
    if (className == "TLabel") return new TLabel(owner);
    if (className == "TTrackBar") return new TTrackBar(owner);
    if (className == "TScrollBar") return new TScrollBar(owner);
    if (className == "TTimer") return new TTimer(owner);
    if (className == "TPopupMenu") return new TPopupMenu(owner);
    if (className == "TMenuItem") return new TMenuItem(owner);
    return nullptr;
}

// A layout is ASCII; the C library's classes would also ask the locale.
// Every character of every instance's layout is looked up here.
enum : unsigned char { kWordChar = 1, kSpace = 2 };
constexpr std::array<unsigned char, 256> kCharClass = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (alnum || c == '_' || c == '.' || c == '-') classes[c] = kWordChar;
        if (c == ' ' || (c >= '\t' && c <= '\r')) classes[c] = kSpace;
    }
    return classes;
}();
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWordChar(char c) { return kCharClass[static_cast<unsigned char>(c)] == kWordChar; }
bool IsSpace(char c) { return kCharClass[static_cast<unsigned char>(c)] == kSpace; }

// A component's complaint, which names no line of its own.
std::string Complaint(const std::exception& e) {
    std::string_view what = e.what();
    if (what.starts_with("layout: ")) what.remove_prefix(8);
    return std::string(what);
}

class TLayoutParser {
public:
    explicit TLayoutParser(const std::string& text) : text_(text) {}

    void ReadRoot(TComponent& root) {
        Expect("object");
        root.Name = std::string(Word());
        Expect(":");
        Word();  // the root's class is the caller's; its name documents the layout
        std::vector<TComponent*> created{&root};
        root.BeginLoading();
        ReadBody(root, root, created);
        SkipSpace();
        if (pos_ != text_.size()) Fail("text after the last end");
        for (TComponent* c : created) c->Loaded();
        root.BindFields();
    }

private:
    void ReadBody(TComponent& root, TComponent& target, std::vector<TComponent*>& created) {
        for (;;) {
            const std::string_view word = Word();
            if (word == "end") return;
            if (word == "object") {
                ReadChild(root, target, created);
                continue;
            }
            Expect("=");
            const TPropValue value = Value();
            const bool known = Reading([&] { return target.Name + "." + std::string(word) + ": "; },
                                       [&] { return target.SetProperty(word, value); });
            if (!known) Fail(target.Name + " has no property " + std::string(word));
        }
    }

    void ReadChild(TComponent& root, TComponent& container, std::vector<TComponent*>& created) {
        const std::string name(Word());
        Expect(":");
        const std::string_view className = Word();
        TComponent* child = CreateComponent(className, &root);
        if (child == nullptr) Fail("unknown class " + std::string(className));
        child->Name = name;
        child->BeginLoading();
        created.push_back(child);
        Reading([] { return std::string(); }, [&] { container.AddChildFromLayout(child); });
        ReadBody(root, *child, created);
    }

    // A component's own step of reading; what it complains of gets the line,
    // and where it was (worked out only then: every property passes here).
    template <typename W, typename F>
    auto Reading(W&& where, F&& step) -> decltype(step()) {
        try {
            return step();
        } catch (const std::exception& e) {
            Fail(where() + Complaint(e));
        }
    }

    TPropValue Value() {
        SkipSpace();
        TPropValue v;
        if (Peek() == '\'') {
            v.kind = TPropValue::Kind::String;
            v.text = Quoted();
        } else if (Peek() == '[') {
            v.kind = TPropValue::Kind::Set;
            ++pos_;
            SkipSpace();
            while (Peek() != ']') {
                v.items.emplace_back(Word());
                SkipSpace();
                if (Peek() == ',') ++pos_;
                SkipSpace();
            }
            ++pos_;
        } else if (Peek() == '-' || IsDigit(Peek())) {
            v.kind = TPropValue::Kind::Integer;
            v.integer = Number(Word());
        } else {
            v.kind = TPropValue::Kind::Ident;
            v.text = std::string(Word());
        }
        return v;
    }

    int32_t Number(std::string_view word) const {
        int32_t n = 0;
        const char* end = word.data() + word.size();
        const auto [stop, error] = std::from_chars(word.data(), end, n);
        if (error == std::errc::result_out_of_range) Fail(std::string(word) + " is out of range");
        if (error != std::errc() || stop != end) Fail(std::string(word) + " is not a number");
        return n;
    }

    // 'text', with '' standing for one quote.
    std::string Quoted() {
        std::string s;
        const size_t start = pos_++;
        for (;;) {
            if (pos_ >= text_.size()) {
                pos_ = start;  // the line where the text began
                Fail("unterminated text");
            }
            const char c = text_[pos_++];
            if (c != '\'') {
                s += c;
            } else if (Peek() == '\'') {
                s += '\'';
                ++pos_;
            } else {
                return s;
            }
        }
    }

    // A word of the layout's text, or ':' or '='.
    std::string_view Word() {
        SkipSpace();
        if (pos_ >= text_.size()) Fail("the layout ends too soon");
        const std::string_view rest = std::string_view(text_).substr(pos_);
        size_t n = rest[0] == ':' || rest[0] == '=' ? 1 : 0;
        if (n == 0)
            while (n < rest.size() && IsWordChar(rest[n])) ++n;
        if (n == 0) Fail("a word was expected");
        pos_ += n;
        return rest.substr(0, n);
    }

    void Expect(std::string_view word) {
        if (Word() != word) Fail("'" + std::string(word) + "' was expected");
    }

    void SkipSpace() {
        const std::string_view text = text_;
        size_t at = pos_;
        while (at < text.size()) {
            if (IsSpace(text[at])) {
                ++at;
            } else if (text[at] == '/' && at + 1 < text.size() && text[at + 1] == '/') {
                at = std::min(text.find('\n', at), text.size());
            } else {
                break;
            }
        }
        pos_ = at;
    }

    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    [[noreturn]] void Fail(const std::string& what) const {
        int line = 1;
        for (size_t i = 0; i < pos_ && i < text_.size(); ++i) line += text_[i] == '\n';
        throw std::runtime_error("layout line " + std::to_string(line) + ": " + what);
    }

    const std::string& text_;
    size_t pos_ = 0;
};

}  // namespace

void ReadLayout(TComponent& Root, const std::string& text) { TLayoutParser(text).ReadRoot(Root); }
