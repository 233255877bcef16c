#pragma once

#include <QString>
#include <optional>

class QUrl;

// A file's content type as a MIME name ("image/png"), or a family the tools
// accept ("image/*", "*" for any item). Type identifiers of the tool descriptions
// ("public.image") map to these through one table.
class ContentType {
public:
    ContentType() = default;
    explicit ContentType(QString mimeName) : name_(std::move(mimeName)) {}

    static std::optional<ContentType> fromIdentifier(const QString& identifier);

    static ContentType item();   // any file or folder
    static ContentType data();   // any file
    static ContentType folder(); // inode/directory
    static ContentType image();
    static ContentType movie();
    static ContentType audio();
    static ContentType pdf();
    static ContentType plainText();

    const QString& name() const { return name_; }
    bool isFamily() const;

    // True when a file of this type is also of type `other`: the same type, a
    // sub-type in the shared MIME database, or a member of `other`'s family.
    bool conforms(const ContentType& other) const;

    friend bool operator==(const ContentType&, const ContentType&) = default;

private:
    QString name_;
};

// The content type used for matching files to tools: a folder for a directory,
// the detected type of an existing file, else the type of the name's extension.
std::optional<ContentType> contentType(const QUrl& fileURL);
// The type of the name's extension alone (the file is not read); data for an
// extension the database does not know, nothing without an extension.
std::optional<ContentType> contentTypeForExtension(const QUrl& fileURL);
