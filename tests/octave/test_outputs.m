% The five results: their shapes and types, the row-major to column-major
% layout of the samples, and calls that ask for fewer results.
use_velmora('joint');

function check_real_double(x, what)
  assert(isa(x, 'double') && isreal(x) && ~issparse(x), '%s is not a real double matrix', what);
end

% NC = 3 and NT = 7: shapes of every result. Class 2's vector has entries
% in class 3's block, which the joint rule never writes.
c = velmora_case();
c.DC = [1 2 3 2];
c.NC = 3;
c.TC = [2 3 2];
c.ALPHA = {[0.5 0.5 0 0 0 0 0], [0.5 0.5 0.3 0.3 0.3 0.25 0.125], ...
           [0.5 0.5 0 0 0 0.3 0.3]};
c.N = 11;
c.NS = 3;
c.LAG = 2;
results = call_velmora(c);
[PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT] = results{:};
assert(iscell(PHI) && isequal(size(PHI), [3 1]), 'PHI is not 3-by-1');
assert(iscell(THETA) && isequal(size(THETA), [3 1]), 'THETA is not 3-by-1');
for s = 1:3
  assert(isequal(size(PHI{s}), [5 7]), 'PHI{%d} is not NW-by-NT', s);
  assert(isequal(size(THETA{s}), [4 7]), 'THETA{%d} is not ND-by-NT', s);
  check_real_double(PHI{s}, sprintf('PHI{%d}', s));
  check_real_double(THETA{s}, sprintf('THETA{%d}', s));
  % Topics across the columns: each topic's word distribution sums to 1,
  % each document's topic distribution too.
  assert(all(abs(sum(PHI{s}, 1) - 1) < 1e-12), 'PHI{%d} columns do not sum to 1', s);
  assert(all(abs(sum(THETA{s}, 2) - 1) < 1e-12), 'THETA{%d} rows do not sum to 1', s);
end
assert(isequal(size(LOGLIK), [11 1]), 'LOGLIK is not N-by-1');
check_real_double(LOGLIK, 'LOGLIK');
assert(iscell(ALPHAOUT) && isequal(size(ALPHAOUT), [3 1]), 'ALPHAOUT is not NC-by-1');
for k = 1:3
  assert(isequal(size(ALPHAOUT{k}), [1 7]), 'ALPHAOUT{%d} is not 1-by-NT', k);
  check_real_double(ALPHAOUT{k}, sprintf('ALPHAOUT{%d}', k));
end
assert(isequal(ALPHAOUT{2}(6:7), [0.25 0.125]), 'an entry outside the blocks was not handed back as given');
assert(~isequal(ALPHAOUT{2}(3:5), c.ALPHA{2}(3:5)), 'ALPHAOUT holds the given alpha, not the re-estimated one');
assert(isequal(size(BETAOUT), [1 1]), 'BETAOUT is not 1-by-1');
check_real_double(BETAOUT, 'BETAOUT');

% NS = 0 and N = 0: 0-by-1 cells and a 0-by-1 trace; the rest as usual.
c.NS = 0;
c.N = 0;
results = call_velmora(c);
[PHI, THETA, LOGLIK, ALPHAOUT, BETAOUT] = results{:};
assert(iscell(PHI) && isequal(size(PHI), [0 1]), 'PHI is not 0-by-1 for NS = 0');
assert(iscell(THETA) && isequal(size(THETA), [0 1]), 'THETA is not 0-by-1 for NS = 0');
assert(isequal(size(LOGLIK), [0 1]) && isa(LOGLIK, 'double'), 'LOGLIK is not 0-by-1 for N = 0');
assert(isequal(size(ALPHAOUT), [3 1]) && isequal(ALPHAOUT{2}, c.ALPHA{2}), ...
       'ALPHAOUT without a burn-in is not the given alpha');
assert(BETAOUT == c.BETA, 'BETAOUT without a burn-in is not the given beta');

% LAG = 0 stores no sample: every matrix of PHI and THETA is there, all
% zeros, as the set-up leaves the samples.
c.NS = 2;
c.N = 3;
c.LAG = 0;
results = call_velmora(c);
[PHI, THETA] = results{1:2};
for s = 1:2
  assert(isequal(PHI{s}, zeros(5, 7)), 'PHI{%d} is not zeros for LAG = 0', s);
  assert(isequal(THETA{s}, zeros(4, 7)), 'THETA{%d} is not zeros for LAG = 0', s);
end

% NW = 2, NT = 3: a sample whose flat, row-major values are a..f is the
% 2-by-3 matrix [a b c; d e f], stored as a, d, b, e, c, f.
small = velmora_case();
small.WS = [1 2 2 1 2 1 1 1 2 1 1 2 1 1];
small.DS = [1 1 2 2 3 3 1 2 3 1 2 3 3 1];
small.DC = [1 1 1];
small.NW = 2;
small.ND = 3;
small.NC = 1;
small.TC = 3;
small.ALPHA = {[0.5 0.25 0.125]};
small.NS = 1;
results = call_velmora(small);
api = api_results(small, 'joint');
flat = hex2num(reshape(api.PHI{1}, 16, []).');
assert(numel(unique(flat)) == 6, 'the layout check needs six distinct sample values');
PHI1 = results{1}{1};
assert(isequal(PHI1, [flat(1:3).'; flat(4:6).']), 'PHI{1} is not the sample row by row');
assert(isequal(PHI1(:), flat([1 4 2 5 3 6])), 'PHI{1} storage order');

% Fewer results: each call hands back the first nout of the full call's,
% bit for bit, after printing the same text.
c = velmora_case();
[full, fullText] = call_velmora(c);
fullHex = results_hex(full);
for nout = 0:4
  [some, text] = call_velmora(c, nout);
  assert(strcmp(text, fullText), 'nout = %d: the printed text differs', nout);
  someHex = results_hex(some);
  names = fieldnames(fullHex);
  for k = 1:max(nout, 1)
    assert(isequal(someHex.(names{k}), fullHex.(names{k})), 'nout = %d: %s differs', nout, names{k});
  end
end

% A zero alpha entry of a block with one document: the step's sum is
% 0 - psi(0) = -1e308 and the entry becomes -1e308 / m * 0 = -0, then
% -1e308 / m * -0 = +0 in the next iteration, and so on by turns. The
% step's own zero stands, in ALPHAOUT and in the report ("-0.000000").
zero = velmora_case();
zero.DC = [1 2 1 1];                 % class 2 has one document
zero.ALPHA = {[0.5 0.5 0], [0.4 0.6 0]};
for N = [11 12]
  zero.N = N;
  [results, text] = call_velmora(zero);
  assert(results{4}{2}(3) == 0 && (1 / results{4}{2}(3) < 0) == (mod(N, 2) == 1), ...
         'N = %d: ALPHAOUT{2}(3) = %s', N, num2hex(results{4}{2}(3)));
  assert(numel(strfind(text, ' -0.000000 ')) == 2, 'N = %d: no -0.000000 in\n%s', N, text);
  assert_same_bits(results_hex(results), api_results(zero, 'joint'), sprintf('zero entry, N = %d', N));
end

% Two documents of class 2: the sum is 2 * (psi(n) - psi(0)), about
% -2e308, which overflows a double, so the step gives -infinity * 0, a
% NaN, and the entry keeps its 0 (+0, "0.000000"). The 32-bit Windows
% build carries the sum in the x87 unit's extended range and gives the
% step's own -0 instead (tests/w32, the zero alpha entry case).
overflow = velmora_case();
overflow.ALPHA = {[0.5 0.5 0], [0.4 0.6 0]};
overflow.N = 11;
[results, text, warned] = call_velmora(overflow);
assert(results{4}{2}(3) == 0 && 1 / results{4}{2}(3) > 0, 'two documents: ALPHAOUT{2}(3) = %s', ...
       num2hex(results{4}{2}(3)));
assert(isempty(strfind(text, '-0.000000')) && ~isempty(strfind(text, ' 0.000000 ')), ...
       'two documents: the report shows\n%s', text);
assert(isempty(warned), 'two documents: the guard warned %s', warned);
