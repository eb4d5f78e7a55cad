#pragma once

#include <string>
#include <vector>

#include "address/AddressRecord.h"
#include "interchange/VCard.h"

namespace lumbrel {

// The mapping between a person's record and a card, one table used both ways. Records here
// hold UTF-8 text, Notes with CR LF line breaks; converting to a book's text is the caller's.
//
// Name          FN; else N's given, additional and family names and suffix; else ORG
// Title         N honorific prefix
// HomeAddress   ADR of type home (else the first without home or work): street (a line each),
//   1-4, 5      extended, locality, region and country in lines 1 to 4; postal code in line 5
// Business-     ORG in line 1; ADR of type work: street, locality, region and country in lines
//   Address     2 to 4, postal code in line 5
// Phones, fax,  TEL, EMAIL and URL of type home or work (TEL also voice or fax); the home phone
// e-mail, web   is else a mobile, else a TEL without type; the home e-mail else the first
//               EMAIL without type. A property of preference (PREF) is taken first.
// Notes         NOTE, then one "Label: value" line for each property that has no field (other
//               phones, further e-mails and web pages, BDAY, NICKNAME, TITLE, other addresses);
//               the card of a record turns such lines back into their properties.

// The components of the structured values ADR and N, by position.
enum TAdrPart { kPostBox, kExtended, kStreet, kLocality, kRegion, kPostalCode, kCountry };
enum TNamePart { kFamily, kGiven, kAdditional, kPrefix, kSuffix };

// The record a card stands for; its Name is empty when the card has none. Line breaks in
// single-line fields become blanks.
TAddressRecord RecordFromCard(const std::vector<TVCardProperty>& properties);

// Makes the line breaks in the single-line fields (all but Notes) blanks.
void KeepFieldsOnOneLine(TAddressRecord& record);

// text with each line break (CR LF, LF or CR) as CR LF, the way a record's Notes holds them.
std::string WithCrLf(const std::string& text);

// The properties of the card that stands for record (without BEGIN, VERSION and END); its UID
// is uid, or when that is empty the person's name-based identifier, as a URN for version 4.0.
std::vector<TVCardProperty> CardFromRecord(const TAddressRecord& record, TVCardVersion version,
                                           const std::string& uid = {});

// The card oldProperties (a card's properties, without BEGIN, VERSION and END) with record
// written over it: the properties read into fields that record leaves as the card had them
// stay as they were, in place, as do the properties no field reads (its UID among them) but
// REV; those of the fields record changes are replaced by what CardFromRecord writes for them.
// uid is the UID of a card that has none. The card reads back as CardFromRecord's does.
std::vector<TVCardProperty> MergedCard(const std::vector<TVCardProperty>& oldProperties,
                                       const TAddressRecord& record, TVCardVersion version,
                                       const std::string& uid = {});

}  // namespace lumbrel
