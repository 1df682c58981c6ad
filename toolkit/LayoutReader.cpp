/*
 * Turns a layout text into a tree of components under a root the caller already has. A recursive
 * descent parser reads words and values from one shared position; nested objects recurse, and each
 * property goes to its component as soon as it is read. The components are told that loading is
 * over only once the whole text has parsed. Any error throws with the line where reading stood.
 */
#include "toolkit/LayoutReader.h"

#include <cctype>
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
TComponent* CreateComponent(const std::string& className, TComponent* owner) {
    if (className == "TImage") return new TImage(owner);
    if (className == "TLabel") return new TLabel(owner);
    if (className == "TTrackBar") return new TTrackBar(owner);
    if (className == "TScrollBar") return new TScrollBar(owner);
    if (className == "TTimer") return new TTimer(owner);
    if (className == "TPopupMenu") return new TPopupMenu(owner);
    if (className == "TMenuItem") return new TMenuItem(owner);
    return nullptr;
}

// A component's complaint, which names no line of its own.
std::string Complaint(const std::exception& e) {
    std::string_view what = e.what();
    // Fail puts its own "layout line N: " in front, so "layout: bad value" is cut to "bad value".
    if (what.starts_with("layout: ")) what.remove_prefix(8);
    return std::string(what);
}

class TLayoutParser {
public:
    explicit TLayoutParser(const std::string& text) : text_(text) {}

    // The list starts with the root and grows in text order, so Loaded reaches a container before
    // its children. It runs after the last "end", when all properties are set; a parse error
    // leaves by exception before any Loaded call.
    void ReadRoot(TComponent& root) {
        Expect("object");
        root.Name = Word();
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
    // Reads up to the matching "end". Since "end" and "object" are tested first, neither can be a
    // property name.
    void ReadBody(TComponent& root, TComponent& target, std::vector<TComponent*>& created) {
        for (;;) {
            const std::string word = Word();
            if (word == "end") return;
            if (word == "object") {
                ReadChild(root, target, created);
                continue;
            }
            Expect("=");
            const TPropValue value = Value();
            const bool known = Reading(target.Name + "." + word + ": ", [&] { return target.SetProperty(word, value); });
            if (!known) Fail(target.Name + " has no property " + word);
        }
    }

    void ReadChild(TComponent& root, TComponent& container, std::vector<TComponent*>& created) {
        const std::string name = Word();
        Expect(":");
        const std::string className = Word();
        // The root owns components at every depth; the container it is nested in gets the child
        // separately, through AddChildFromLayout.
        TComponent* child = CreateComponent(className, &root);
        if (child == nullptr) Fail("unknown class " + className);
        child->Name = name;
        child->BeginLoading();
        created.push_back(child);
        Reading("", [&] { container.AddChildFromLayout(child); });
        ReadBody(root, *child, created);
    }

    // A component's own step of reading; what it complains of gets the line.
    template <typename F>
    auto Reading(const std::string& where, F&& step) -> decltype(step()) {
        // The position is still just past what was last read, so the complaint names that line.
        try {
            return step();
        } catch (const std::exception& e) {
            Fail(where + Complaint(e));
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
            // Commas are optional: [a, b] and [a b] give the same two items. At the end of the
            // text Peek gives zero, so Word fails instead of the loop running on.
            while (Peek() != ']') {
                v.items.push_back(Word());
                SkipSpace();
                if (Peek() == ',') ++pos_;
                SkipSpace();
            }
            ++pos_;
        } else if (Peek() == '-' || std::isdigit(static_cast<unsigned char>(Peek()))) {
            v.kind = TPropValue::Kind::Integer;
            v.integer = Number(Word());
        } else {
            v.kind = TPropValue::Kind::Ident;
            v.text = Word();
        }
        return v;
    }

    int32_t Number(const std::string& word) const {
        int32_t n = 0;
        const char* end = word.data() + word.size();
        const auto [stop, error] = std::from_chars(word.data(), end, n);
        if (error == std::errc::result_out_of_range) Fail(word + " is out of range");
        // Word also takes dots, letters and inner dashes, so 1.5 arrives whole and is refused here
        // because the conversion stops at the dot.
        if (error != std::errc() || stop != end) Fail(word + " is not a number");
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
                // A quote followed by another is text, otherwise it closes: 'it''s' gives it's,
                // and '' alone gives an empty text. Comment marks inside quotes stay, as spaces
                // are not skipped here.
                s += c;
            } else if (Peek() == '\'') {
                s += '\'';
                ++pos_;
            } else {
                return s;
            }
        }
    }

    std::string Word() {
        SkipSpace();
        if (pos_ >= text_.size()) Fail("the layout ends too soon");
        // These two are words by themselves, so "a:b" reads as three words without spaces.
        if (Peek() == ':' || Peek() == '=') return std::string(1, text_[pos_++]);
        const size_t start = pos_;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.' && c != '-') break;
            ++pos_;
        }
        if (start == pos_) Fail("a word was expected");
        return text_.substr(start, pos_ - start);
    }

    void Expect(const std::string& word) {
        if (Word() != word) Fail("'" + word + "' was expected");
    }

    void SkipSpace() {
        while (pos_ < text_.size()) {
            if (std::isspace(static_cast<unsigned char>(text_[pos_]))) {
                // At the last character compare sees only one, so a lone slash there is no
                // comment.
                ++pos_;
            } else if (text_.compare(pos_, 2, "//") == 0) {
                while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
            } else {
                break;
            }
        }
    }

    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    [[noreturn]] void Fail(const std::string& what) const {
        int line = 1;
        for (size_t i = 0; i < pos_ && i < text_.size(); ++i) line += text_[i] == '\n';
        throw std::runtime_error("layout line " + std::to_string(line) + ": " + what);
    }

    // Held by reference, so the text must outlive the parser.
    const std::string& text_;
    size_t pos_ = 0;
};

}  // namespace

void ReadLayout(TComponent& Root, const std::string& text) { TLayoutParser(text).ReadRoot(Root); }
