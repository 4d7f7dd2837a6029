#include "game/rules/Verdicts.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace Solvane {
namespace rules {

namespace {

// Each message once: the file and its fault first, then what shows it. {more} is left out
// when the file holds nothing more of the same.
struct Message {
    Damage damage;
    VerdictWeight weight;
    // What a file a user edits by hand holds is told as written: a line of it is short, and
    // its spaces can be the fault.
    bool asWritten;
    const char* text;
    const char* moreOne = "";   // for one more; "%" stands for the count
    const char* moreMany = "";  // for several
};

constexpr VerdictWeight kNotFound = VerdictWeight::NotFound;
constexpr VerdictWeight kInvalid = VerdictWeight::Invalid;
constexpr bool kCut = false;
constexpr bool kAsWritten = true;

const Message kMessages[] = {
    {Damage::ListDamaged, kInvalid, kCut,
     "\"{file}\", the list of what the data set's scripts define, is damaged: {detail}"},
    {Damage::ScriptMissing, kNotFound, kCut,
     "Script {file} is in no resource group, so it does not define {what} {name}{more} (is the file missing?)",
     " nor % more of its definitions", " nor % more of its definitions"},
    {Damage::ScriptIncomplete, kInvalid, kCut,
     "Script {file} of resource group {group} does not define {what} {name}{more} (is the file damaged?)",
     " nor % more of its definitions", " nor % more of its definitions"},
    {Damage::ScriptDamaged, kInvalid, kCut, "Script {file} of resource group {group} is damaged: {detail}{more}",
     " (and % more error)", " (and % more errors)"},
    {Damage::ScriptStopped, kInvalid, kCut, "Script {file} of resource group {group} is damaged: {detail}"},
    {Damage::ScriptRedefines, kInvalid, kCut,
     "Script {file} of resource group {group} defines {what} {name} again, which {usedBy} defines"},
    {Damage::ScriptReference, kInvalid, kCut,
     "Script {file} of resource group {group} is damaged: {what} {name} names material {detail}, which no script "
     "defines"},
    {Damage::Unbuilt, kInvalid, kCut,
     "Script {file} of resource group {group} is damaged: {what} {name} cannot be built: {detail}"},
    {Damage::UnbuiltUnscripted, kInvalid, kCut, "The {what} {name} cannot be built: {detail}"},
    {Damage::ShaderMissing, kNotFound, kCut,
     "Shader {file} is in no resource group (is the file missing?): {usedBy} builds {what} {name} from it"},
    {Damage::ShaderDamaged, kInvalid, kCut,
     "Shader {file} of resource group {group} is damaged ({what} {name} of {usedBy}): {detail}"},
    {Damage::ShadersDamaged, kInvalid, kCut, "Shaders {file} of resource group {group} are damaged: {detail}"},
    {Damage::MeshUnreadable, kInvalid, kCut,
     "Mesh {file} of resource group {group} could not be read (is the file damaged?): {detail}"},
    {Damage::SkeletonMissing, kNotFound, kCut,
     "Skeleton {file}, which mesh {usedBy} of resource group {group} asks for, is in no resource group (is the file "
     "missing?)"},
    {Damage::SkeletonUnreadable, kInvalid, kCut,
     "Skeleton {file}, which mesh {usedBy} of resource group {group} asks for, could not be read (is the file "
     "damaged?): {detail}"},
    {Damage::MeshMissing, kNotFound, kCut,
     "Mesh {file}, which \"{usedBy}\" lists, is in no resource group (is the file missing?)"},
    {Damage::FontMissing, kNotFound, kCut,
     "Font {name} of resource group {group}, defined in {usedBy}, is made from {file}, which is in no resource group "
     "(is the file missing, or its name in {usedBy} damaged?)"},
    {Damage::NoLocation, kNotFound, kAsWritten, "\"{file}\" names no resource location"},
    {Damage::MissingFolder, kNotFound, kAsWritten,
     "\"{file}\" names the folder \"{name}\" for resource group {group}, which does not exist"},
    {Damage::FileNotFolder, kInvalid, kAsWritten,
     "\"{file}\" names \"{name}\" for resource group {group}, which is a file, not a folder"},
    {Damage::FolderTwice, kInvalid, kAsWritten, "\"{file}\" lists the same folder twice, as {detail} and as {name}"},
    {Damage::GroupWithoutLocation, kNotFound, kAsWritten,
     "\"{file}\" gives resource group {group}, the group the game reads, no location (it names {detail})"},
    {Damage::PluginMissing, kNotFound, kAsWritten, "\"{file}\" loads no {name}, the plug-in that {detail} need"},
    {Damage::NoPictureCodec, kNotFound, kAsWritten,
     "\"{file}\" loads no plug-in that reads the data set's pictures ({detail}), such as {name}"},
    {Damage::UnknownOption, kInvalid, kAsWritten,
     "\"{file}\" sets \"{name}\", an option the render system does not have (its options: {detail})"},
    {Damage::UnknownSetting, kInvalid, kAsWritten,
     "\"{file}\" sets \"{name}\" before its first section, where only \"{detail}\" belongs"},
    {Damage::SpacedOption, VerdictWeight::Note, kAsWritten,
     "\"{file}\" writes option {name} as \"{detail}\", with spaces around its \"=\": it is read as {name}"},
};

// After the error that a script's reading ended on, what it then did not define.
const Message kLossAfterError = {Damage::ScriptIncomplete, kInvalid, kCut,
                                 ", so it does not define {what} {name}{more}", " nor % more of its definitions",
                                 " nor % more of its definitions"};

const Message& messageOf(Damage damage) {
    return *std::find_if(std::begin(kMessages), std::end(kMessages),
                         [damage](const Message& m) { return m.damage == damage; });
}

// An engine error on one line, as a part of a sentence: a shader compiler's lines are joined,
// and the line feed or full stop it ends with is dropped.
std::string oneLine(const std::string& error) {
    std::string line = shortened(error, kErrorBytes);
    line.erase(line.find_last_not_of(" \t\r\n") + 1);
    if (line.size() > 1 && line.back() == '.' && line[line.size() - 2] != '.')
        line.pop_back();
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return line;
}

std::string sentence(const Message& message, const Verdict& v, std::size_t more) {
    std::string moreText;
    if (more > 0) {
        moreText = more == 1 ? message.moreOne : message.moreMany;
        const std::size_t at = moreText.find('%');
        if (at != std::string::npos)
            moreText.replace(at, 1, std::to_string(more));
    }
    const auto cut = [&message](const std::string& value) {
        return message.asWritten ? value : shortened(value, kNameBytes);
    };
    const std::pair<const char*, std::string> fields[] = {
        {"{file}", cut(v.file)},
        {"{group}", v.group},
        {"{what}", v.what},
        {"{name}", cut(v.name)},
        {"{detail}", message.asWritten ? v.detail : oneLine(v.detail)},
        {"{more}", moreText},
        {"{usedBy}", cut(v.usedBy)},
    };
    // One pass over the text, so that a value holding a field's mark stays as it is.
    std::string text;
    for (const char* at = message.text; *at;) {
        const auto field = std::find_if(std::begin(fields), std::end(fields), [at](const auto& f) {
            return std::strncmp(at, f.first, std::strlen(f.first)) == 0;
        });
        if (field == std::end(fields)) {
            text += *at++;
            continue;
        }
        text += field->second;
        at += std::strlen(field->first);
    }
    return text;
}

bool isLoss(const Verdict& v) { return v.damage == Damage::ScriptIncomplete || v.damage == Damage::ScriptMissing; }

// Which verdicts the line tells: the rest follow from another file's damage.
std::vector<bool> toldOf(const std::vector<Verdict>& verdicts) {
    // An error that names what another script should have defined follows from that loss.
    const auto follows = [&verdicts](const Verdict& error) {
        return std::any_of(verdicts.begin(), verdicts.end(), [&error](const Verdict& v) {
            return isLoss(v) && v.file != error.file && names(error.detail, v.name);
        });
    };
    // The engine stops at a second definition of a name, naming it.
    const auto redefined = [&verdicts](const Verdict& error) {
        return std::any_of(verdicts.begin(), verdicts.end(), [&error](const Verdict& v) {
            return v.damage == Damage::ScriptRedefines && names(error.detail, v.name);
        });
    };
    // All that the script being read when such an error stopped the reading did not come to
    // define follows from it too.
    std::set<std::string> cutShort;
    for (const Verdict& v : verdicts) {
        if (v.damage == Damage::ScriptStopped && (follows(v) || redefined(v)))
            cutShort.insert(v.file);
    }
    // A program that could not be built leaves its script with errors about the program's
    // parameters.
    const auto programNamed = [&verdicts](const std::string& script) {
        return std::any_of(verdicts.begin(), verdicts.end(), [&script](const Verdict& v) {
            return ((v.damage == Damage::ShaderMissing || v.damage == Damage::ShaderDamaged) && v.usedBy == script) ||
                   (v.damage == Damage::Unbuilt && v.file == script);
        });
    };
    std::vector<bool> told;
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        const Verdict& v = verdicts[i];
        // A shader that two programs are built from is named once.
        const bool shaderNamed = std::any_of(verdicts.begin(), verdicts.begin() + i, [&v](const Verdict& earlier) {
            return (v.damage == Damage::ShaderDamaged || v.damage == Damage::ShaderMissing) &&
                   earlier.damage == v.damage && earlier.file == v.file;
        });
        switch (v.damage) {
        case Damage::ScriptIncomplete:
        case Damage::ScriptStopped: told.push_back(!cutShort.count(v.file)); break;
        case Damage::ScriptDamaged: told.push_back(!follows(v) && !programNamed(v.file)); break;
        default: told.push_back(!shaderNamed); break;
        }
    }
    return told;
}

bool isError(const Verdict& v) { return v.damage == Damage::ScriptDamaged || v.damage == Damage::ScriptStopped; }

}

VerdictWeight weightOf(Damage damage) { return messageOf(damage).weight; }

std::string shortened(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes)
        return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        --end;
    return text.substr(0, end) + "...";
}

bool names(const std::string& text, const std::string& name) {
    const auto before = [](char c) { return std::strchr(" \t'\"(:,[", c) != nullptr; };
    const auto after = [&text](std::size_t at) {
        if (at == text.size())
            return true;
        const char c = text[at];
        if (c == '.')
            return at + 1 == text.size() || text[at + 1] == ' ';
        return std::strchr(" \t'\"),:;]", c) != nullptr;
    };
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        if ((at == 0 || before(text[at - 1])) && after(at + name.size()))
            return true;
    }
    return false;
}

// One sentence a damaged file: a script's error comes first, with what the script then did not
// define.
std::string describe(const std::vector<Verdict>& verdicts) {
    std::vector<bool> untold = toldOf(verdicts);
    const auto sayOnce = [&untold](std::size_t i) {
        const bool say = untold[i];
        untold[i] = false;
        return say;
    };
    std::string text;
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        if (!sayOnce(i))
            continue;
        const Verdict& v = verdicts[i];
        std::size_t more = v.more;
        if (isLoss(v)) {
            while (i + 1 < verdicts.size() && verdicts[i + 1].damage == v.damage && verdicts[i + 1].file == v.file &&
                   untold[i + 1]) {
                sayOnce(++i);
                ++more;
            }
        }
        if (!text.empty())
            text += ". ";
        std::size_t error = i + 1;
        while (isLoss(v) && error < verdicts.size() &&
               !(isError(verdicts[error]) && verdicts[error].file == v.file && untold[error]))
            ++error;
        if (isLoss(v) && error < verdicts.size() && sayOnce(error))
            text += sentence(messageOf(verdicts[error].damage), verdicts[error], verdicts[error].more) +
                    sentence(kLossAfterError, v, more);
        else
            text += sentence(messageOf(v.damage), v, more);
    }
    return text;
}

}
}
